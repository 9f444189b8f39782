// The handlers that the application's command dispatch hands commands to, each carried
// out by its own subsystem.
#pragma once

#include "catalog/commands/load_log.h"  // LoadLog, cmLoadLog (31)

// cmLogDisk (30): read a drive into a catalogue, save its log, open a browser.
void LogDisk();
// cmSearch (117): search log files for names that fit a mask.
void RunSearch();
// cmDisplayPrefs (120): the "DisplayPref" dialog over DisplaySettings.
void RunDisplayPrefs();
// cmSaveConfig (121): write the configuration file beside the program.
void SaveConfig();
// cmColors (122): preview and load a palette file.
void RunColors();

// Start-up: reads the configuration file beside the program into DisplaySettings and
// the palette, when there is one.
void LoadConfig();
