// Runs the programs themselves, for tests of beltrix-log and of a start of beltrix
// without a terminal: a shell command line the way a user would type it, or a program
// started directly with its standard output in a pipe the test reads or replaces.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/forked.h"

struct TCommandRun {
    int Status = -1;  // the exit status; -1 when the command did not exit normally
    int Signal = 0;   // the signal that ended it, when one did
    std::string Out;  // standard output
    std::string Err;  // standard error, when it went to a file
};

// Reads a wait status into Status and Signal.
inline void TakeWaitStatus(TCommandRun& R, int Wait) {
    R.Status = Wait >= 0 && WIFEXITED(Wait) ? WEXITSTATUS(Wait) : -1;
    R.Signal = Wait >= 0 && WIFSIGNALED(Wait) ? WTERMSIG(Wait) : 0;
}

// Text in single quotes for /bin/sh, whatever it holds.
inline std::string ShellQuoted(const std::string& Text) {
    std::string Out = "'";
    for (char C : Text) Out += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Out + "'";
}

// Runs Command with /bin/sh and captures its standard output; with ErrFile, standard
// error goes to that file and is read back as well.
inline TCommandRun RunCommand(const std::string& Command, const std::filesystem::path& ErrFile = {}) {
    const std::string Line = ErrFile.empty() ? Command : Command + " 2>" + ShellQuoted(ErrFile.string());
    TCommandRun R;
    FILE* P = ::popen(Line.c_str(), "r");
    if (!P) return R;
    std::array<char, 4096> Buf;
    size_t N;
    while ((N = std::fread(Buf.data(), 1, Buf.size(), P)) > 0) R.Out.append(Buf.data(), N);
    TakeWaitStatus(R, ::pclose(P));
    if (!ErrFile.empty()) R.Err = FileText(ErrFile);
    return R;
}

// How RunProgram treats the program's standard output: by default a pipe read to its
// end into Out; Reader is given the pipe's read end instead (and may close it early);
// SetStdout replaces the pipe in the child, between fork and exec (async-signal-safe
// calls only). Standard error goes to ErrFile, when given, and is read back into Err.
struct TProgramOutput {
    std::filesystem::path ErrFile;
    std::function<void()> SetStdout;
    std::function<void(int)> Reader;
};

// All a descriptor gives until its end.
inline std::string ReadToEnd(int Fd) {
    std::string Text;
    char Buf[4096];
    ssize_t N;
    while ((N = ::read(Fd, Buf, sizeof Buf)) > 0 || (N < 0 && errno == EINTR))
        if (N > 0) Text.append(Buf, size_t(N));
    return Text;
}

// Runs Program with Args, no shell between. SIGPIPE has its default action in the
// child, as from a shell.
inline TCommandRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                              const TProgramOutput& Output) {
    int OutPipe[2];
    TCommandRun R;
    if (::pipe(OutPipe) != 0) return R;
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    const std::string ErrFile = Output.ErrFile.string();
    const pid_t Pid = StartForked([&] {
        ::signal(SIGPIPE, SIG_DFL);
        if (!ErrFile.empty()) {
            const int Err = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (Err < 0 || ::dup2(Err, STDERR_FILENO) < 0) return 126;
        }
        ::close(OutPipe[0]);
        if (Output.SetStdout)
            Output.SetStdout();
        else
            ::dup2(OutPipe[1], STDOUT_FILENO);
        ::close(OutPipe[1]);
        ::execv(Program.c_str(), Argv.data());
        return 127;
    });
    ::close(OutPipe[1]);
    if (Output.Reader)
        Output.Reader(OutPipe[0]);
    else
        R.Out = ReadToEnd(OutPipe[0]);
    ::close(OutPipe[0]);
    TakeWaitStatus(R, Pid < 0 ? -1 : WaitForChild(Pid));
    if (!ErrFile.empty()) R.Err = FileText(ErrFile);
    return R;
}
