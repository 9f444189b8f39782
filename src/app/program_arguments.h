// beltrix's command line. The program takes no arguments but two that answer on
// standard output without a terminal:
//   --help (-h)     the usage: the keys to start with, the environment variables and
//                   the files the program uses, with the paths they have for it
//   --version (-V)  "beltrix" and the version
// Any other argument is refused with one line on standard error.
#pragma once

#include <optional>
#include <span>
#include <string>

// The exit status when the arguments end the run before the screen is taken: 0 once
// the answer is written (1 when it could not be), 2 for an argument refused; none when
// the program is to run.
std::optional<int> AnswerArguments(std::span<const char* const> Args);

// The text of --help.
std::string UsageText();
