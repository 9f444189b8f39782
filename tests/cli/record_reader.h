// The records of beltrix-log read back by real parsers: Python's csv and json modules
// (read_records.py beside this file), and a plain split for TSV.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/command_run.h"

// A field's bytes; a path's names one by one.
using TRecord = std::map<std::string, std::vector<std::string>>;

inline std::string FromHex(std::string_view Hex) {
    std::string Bytes;
    for (size_t I = 0; I + 1 < Hex.size(); I += 2) Bytes += char(std::stoi(std::string(Hex.substr(I, 2)), nullptr, 16));
    return Bytes;
}

// Output: what the command printed in Format ("tsv", "csv" or "json"); TsvColumns: the
// names of the TSV fields in their order. Empty fields are left out of the records.
inline std::vector<TRecord> ReadRecords(const std::string& Output, const std::string& Format,
                                        const std::vector<std::string>& TsvColumns = {}) {
    char Name[] = "/tmp/beltrix-records-XXXXXX";
    const int Fd = ::mkstemp(Name);
    EXPECT_GE(Fd, 0);
    ::close(Fd);
    std::ofstream(Name, std::ios::binary) << Output;
    std::string Command = "python3 '" BELTRIX_TEST_SOURCE_DIR "/cli/read_records.py' " + Format;
    for (const std::string& C : TsvColumns) Command += " " + C;
    const std::filesystem::path Err = std::string(Name) + ".err";
    const TCommandRun R = RunCommand(Command + " < '" + Name + "'", Err);
    std::filesystem::remove(Name);
    std::filesystem::remove(Err);
    EXPECT_EQ(R.Status, 0) << Format << " not read back: " << R.Err;
    std::vector<TRecord> Records(1);
    for (size_t S = 0, E; (E = R.Out.find('\n', S)) != std::string::npos; S = E + 1) {
        const std::string Line = R.Out.substr(S, E - S);
        if (Line == "--") {
            Records.emplace_back();
            continue;
        }
        const size_t Eq = Line.find('=');
        std::vector<std::string>& Value = Records.back()[Line.substr(0, Eq)];
        for (size_t P = Eq + 1, Q;; P = Q + 1) {
            Q = Line.find('/', P);
            Value.push_back(FromHex(std::string_view(Line).substr(P, Q == std::string::npos ? Q : Q - P)));
            if (Q == std::string::npos) break;
        }
    }
    Records.pop_back();  // after the last "--"
    return Records;
}
