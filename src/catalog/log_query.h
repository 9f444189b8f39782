// The catalogue query: lists one directory of a catalogue by path, name mask and
// attribute mask, in the shape of the host's file search.
//  1. LogFindFirst(Path, AttrMask, Rec, Disk): Path names a directory and ends in a
//     name mask ("C:\DOS\*.EXE"; the drive and the leading "\" may be left out). It is
//     upper-cased first; the drive letter is not compared.
//  2. LogFindNext(Rec) gives the next hit, in collection order.
//  3. Each returns the search status: ssFound with the hit in the record's result
//     part; ssNoMatch when no further entry matches; ssPathNotFound (first call only)
//     when the directory is not in the catalogue, the path runs through a file, or
//     through a directory without entries. Such a record is not continued.
// The record refers into the catalogue, which must outlive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"
#include "catalog/log_entry.h"

struct TLogSearchRec {
    const TEntryCollection* Coll = nullptr;  // the directory being listed
    uint16_t Index = 0;                      // next entry to test
    uint16_t AttrMask = 0;
    std::string Mask;  // upper case, at most 12 characters
    // The last hit.
    uint8_t Attr = 0;
    uint32_t Time = 0;
    int32_t Size = 0;
    std::string Name;
    const TLogEntry* Entry = nullptr;  // the catalogue's entry of the last hit
};

int LogFindFirst(std::string_view Path, uint16_t AttrMask, TLogSearchRec& SearchRec, const TDiskLog& Disk);
int LogFindNext(TLogSearchRec& SearchRec);

// True when the entry shares an attribute bit with the record's mask and its name fits
// the record's name mask. An entry whose attribute byte is 0 matches as a normal file
// with the archive bit does.
bool EntryMatches(const TLogEntry& Entry, const TLogSearchRec& SearchRec);
