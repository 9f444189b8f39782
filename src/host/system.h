#pragma once
// The other services of the host: the program's own path, the environment, the time
// of day, free memory and the shell.
#include <cstdint>
#include <string>
#include <string_view>

// Host path of the running executable (/proc/self/exe), or empty.
std::string ProgramPath();
// The program path without its extension ("/usr/bin/beltrix" for /usr/bin/beltrix, or
// for beltrix.exe); the program's own files are found from it (program_files.h).
// Falls back to a search of "beltrix" in the working directory and along PATH.
std::string GetExeBase();

// The variable's value, or empty.
std::string GetEnv(std::string_view Name);

struct TTimeOfDay {
    uint16_t Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
};
TTimeOfDay GetTime();  // local time

// Bytes of memory still available to the program: MemAvailable of the system, bounded
// by the address-space and data limits of the process and its cgroup's limit.
int64_t MemAvail();
// True when MemAvail is below the safety reserve (LowMemoryReserve bytes).
constexpr int64_t LowMemoryReserve = 16 * 1024 * 1024;
bool LowMemory();

// The command interpreter: COMSPEC, else SHELL, else /bin/sh.
std::string ShellCommand();
// Why the shell cannot be run (an errno value: it does not exist, is a folder or not
// executable), or 0 when it looks runnable.
int ShellProblem(const std::string& Shell);
struct TShellRun {
    int StartError = 0;  // errno when the shell could not be started (fork or exec); else 0
    int Status = -1;     // its exit status once it ran; -1 when a signal ended it
};
// Runs the shell (with the terminal as it is) and waits for it.
TShellRun RunShell();
