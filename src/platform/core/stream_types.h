// Every stream type number of the system in one place, so no two classes can claim the
// same word by accident. The numbers are what reaches files: never renumber one.
#pragma once

#include <cstdint>

namespace StreamType {

// Framework views: below 50.
inline constexpr uint16_t View = 1;
inline constexpr uint16_t Frame = 2;
inline constexpr uint16_t ScrollBar = 3;
inline constexpr uint16_t Scroller = 4;
inline constexpr uint16_t ListViewer = 5;
inline constexpr uint16_t Group = 6;
inline constexpr uint16_t Window = 7;
inline constexpr uint16_t Dialog = 10;
inline constexpr uint16_t InputLine = 11;
inline constexpr uint16_t Button = 12;
inline constexpr uint16_t Cluster = 13;
inline constexpr uint16_t RadioButtons = 14;
inline constexpr uint16_t CheckBoxes = 15;
inline constexpr uint16_t ListBox = 16;
inline constexpr uint16_t StaticText = 17;
inline constexpr uint16_t Label = 18;
inline constexpr uint16_t History = 19;
inline constexpr uint16_t ParamText = 20;
inline constexpr uint16_t Background = 30;
inline constexpr uint16_t DeskTop = 31;
inline constexpr uint16_t MenuBar = 40;
inline constexpr uint16_t MenuBox = 41;
inline constexpr uint16_t StatusLine = 42;
inline constexpr uint16_t MenuPopup = 43;
inline constexpr uint16_t Outline = 44;

// Framework objects.
inline constexpr uint16_t Collection = 50;
inline constexpr uint16_t StringCollection = 51;
inline constexpr uint16_t StringList = 52;

// Standard dialogs and their parts: 60 to 99.
inline constexpr uint16_t FileInputLine = 60;
inline constexpr uint16_t FileCollection = 61;
inline constexpr uint16_t FileNameList = 62;
inline constexpr uint16_t FileInfoPane = 63;
inline constexpr uint16_t FileDialog = 64;
inline constexpr uint16_t DirCollection = 65;
inline constexpr uint16_t DirListBox = 66;
inline constexpr uint16_t ChDirDialog = 67;
inline constexpr uint16_t SortedListBox = 68;

// The application.
inline constexpr uint16_t AppStatusLine = 100;

// The catalogue.
inline constexpr uint16_t DiskLog = 4600;
inline constexpr uint16_t LogEntry = 4601;

}  // namespace StreamType
