/*
 * Turns an entry and the tree below it into log file bytes, and splits a name at its first dot.
 * Store and TEntryCollection::Put lead to one another, depth first, until a null SubDir ends a
 * branch. Field order and widths must match what TLogTreeReader takes back.
 */
#include "catalog/log_entry.h"

#include <algorithm>

#include "catalog/log_file.h"
#include "platform/core/stream_types.h"

const TStreamRec TLogEntry::RLogEntry{StreamType::LogEntry, "TLogEntry", &LoadDetachedLogEntry};

std::string_view TLogEntry::Note() const {
    if (NoteText == nullptr) return {};
    return {reinterpret_cast<const char*>(NoteText + 1), NoteText[0]};
}

std::string TLogEntry::GetBaseName() const {
    std::string Base(Name.Text());
    const size_t Dot = Base.find('.');
    // With "A.B.TXT" the dot is at 1 and four characters go, leaving "AXT".
    if (Dot != std::string::npos) Base.erase(Dot, std::min<size_t>(4, Base.size() - Dot));
    return Base;
}

std::string TLogEntry::GetExt() const {
    const std::string_view N = Name.Text();
    const size_t Dot = N.find('.');
    std::string Ext(Dot == std::string_view::npos ? std::string_view{} : N.substr(Dot + 1, 3));
    Ext.resize(3, ' ');
    return Ext;
}

void TLogEntry::Store(TStream& S) const {
    uint8_t Fixed[22];
    std::copy(Name.Bytes.begin(), Name.Bytes.end(), Fixed);
    Fixed[13] = Attr;
    const auto U = uint32_t(Size);
    // Low byte first whatever the host's byte order, as Long reads it: a Size of 258 gives 2, 1,
    // 0, 0.
    const uint8_t Tail[8] = {uint8_t(Time), uint8_t(Time >> 8), uint8_t(Time >> 16), uint8_t(Time >> 24),
                             uint8_t(U),    uint8_t(U >> 8),    uint8_t(U >> 16),    uint8_t(U >> 24)};
    std::copy(std::begin(Tail), std::end(Tail), Fixed + 14);
    S.Write(Fixed, sizeof Fixed);
    const std::string_view N = Note();
    S.WriteByte(uint8_t(N.size()));
    S.Write(N.data(), N.size());
    TEntryCollection::Put(S, SubDir);
}

void TEntryCollection::Put(TStream& S, const TEntryCollection* C) {
    if (C == nullptr) {
        S.WriteWord(0);
        return;
    }
    S.WriteWord(StreamType::Collection);
    // The count precedes the items because the reader sizes its array from it.
    S.WriteInt16(C->CountValue);
    S.WriteInt16(C->LimitValue);
    S.WriteInt16(C->DeltaValue);
    for (const TLogEntry& E : *C) S.Put(&E);
}
