// What a walk of a log hands over, and what the catalogue that the log reader loads
// holds, each written as one text in the same form, so that the two can be compared:
// the head, then each entry in catalogue order, a subdirectory's entries in brackets.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"
#include "search/walk/log_file_walk.h"

namespace walk_record {

inline void PutEntry(std::string& Out, std::string_view Name, uint8_t Attr, uint32_t Time, int32_t Size,
                     std::string_view Note) {
    char Fields[48];
    std::snprintf(Fields, sizeof Fields, "|%02X|%08X|%d|", Attr, Time, Size);
    Out.append(Name).append(Fields).append(Note).push_back('\n');
}

class TRecorder : public TLogVisitor {
public:
    void Head(std::string_view Label, std::string_view Drive, std::string_view Name) override {
        Text.append(Label).append("|").append(Drive).append("|").append(Name).push_back('\n');
    }
    void Entry(const TWalkedEntry& E) override { PutEntry(Text, E.Name, E.Attr, E.Time, E.Size, E.Note); }
    void Enter() override { Text += "[\n"; }
    void Leave() override { Text += "]\n"; }
    std::string Text;
};

inline void PutDirectory(std::string& Out, const TEntryCollection* C) {
    if (C == nullptr) return;
    for (const TLogEntry& E : *C) {
        PutEntry(Out, E.Name.Text(), E.Attr, E.Time, E.Size, E.Note());
        if (E.SubDir == nullptr) continue;
        Out += "[\n";
        PutDirectory(Out, E.SubDir);
        Out += "]\n";
    }
}

inline std::string OfCatalogue(const TDiskLog& D) {
    std::string Out;
    Out.append(D.VolumeLabel.Text()).append("|").append(D.Drive.Text()).append("|").append(D.LogName.Text());
    Out.push_back('\n');
    PutDirectory(Out, D.Root);
    return Out;
}

}  // namespace walk_record
