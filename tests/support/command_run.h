// Runs a shell command line the way a user would type it, for tests of the programs
// themselves (beltrix-log, a start of beltrix without a terminal).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct TCommandRun {
    int Status = -1;  // the exit status; -1 when the command did not exit normally
    std::string Out;  // standard output
    std::string Err;  // standard error, when it went to a file
};

// Runs Command with /bin/sh and captures its standard output; with ErrFile, standard
// error goes to that file and is read back as well.
inline TCommandRun RunCommand(const std::string& Command, const std::filesystem::path& ErrFile = {}) {
    const std::string Line = ErrFile.empty() ? Command : Command + " 2>'" + ErrFile.string() + "'";
    TCommandRun R;
    FILE* P = ::popen(Line.c_str(), "r");
    if (!P) return R;
    std::array<char, 4096> Buf;
    size_t N;
    while ((N = std::fread(Buf.data(), 1, Buf.size(), P)) > 0) R.Out.append(Buf.data(), N);
    const int W = ::pclose(P);
    R.Status = WIFEXITED(W) ? WEXITSTATUS(W) : -1;
    if (!ErrFile.empty()) {
        std::ifstream E(ErrFile, std::ios::binary);
        R.Err.assign(std::istreambuf_iterator<char>(E), {});
    }
    return R;
}
