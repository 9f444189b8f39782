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
// cmColors (122): preview and load a palette file.
void RunColors();
// cmSaveConfig (121) and the start-up load of the configuration file are SaveConfig
// and LoadConfig of prefs/config_file.h, given the file and the message texts.
