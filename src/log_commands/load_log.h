// Load Log: a log file chosen in the file dialog, read whole and opened in a browser
// window. A file that is empty, not a log file or damaged opens nothing and says "Log
// File Corrupt"; one that cannot be opened at all (missing, not permitted) says
// "Unable to read " and its name, and why on the next line.
#pragma once

#include <string_view>

// cmLoadLog (31): the "Load Log" file dialog over "*.LOG" (history list 2, shared with
// the save dialog), then LoadLogFile on the name it hands back; nothing on Cancel.
void LoadLog();

// Reads the log file FileName (a full DOS path of at most 79 characters, or a host
// path) under a progress box showing the name, and opens a browser window on it. The
// window saves the notes changed in it to that file (browser/log_file_link.h).
void LoadLogFile(std::string_view FileName);
