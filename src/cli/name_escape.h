// Real names on the command line: written so that a line is always one entry and a
// program can read every name back. A name's UTF-8 stands as it is, except
//   "\" as \\, a tab as \t, a newline as \n, a carriage return as \r,
//   any other byte below 0x20, 0x7F, and every byte that is not part of well-formed
//   UTF-8 as \xHH (two lower-case hex digits).
// Real paths put "/" between names ("D:/docs/letter to ann.txt"), which no name holds.
#pragma once

#include <string>
#include <string_view>

void AppendEscaped(std::string& Out, std::string_view Name);
std::string Escaped(std::string_view Name);
