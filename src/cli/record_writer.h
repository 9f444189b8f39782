// The records of beltrix-log's list, search, diff and dups in the three formats of
// --format, line by line into a TFdWriter.
//
//  1. A command names its fields once, in order (TField); For makes the writer, and a
//     CSV writer puts the head line of the column names out at once.
//  2. For each record the command gives one value per field in that order (Text,
//     Number, Words, Entry) and then End.
//  3. An entry field stands for the fields of an entry, named after the field's name
//     as a prefix: path, real_path, attributes, attribute_byte, datetime, size,
//     true_size, note. CSV gives each its column (empty where unknown or where the
//     record has no such entry); JSON names each, and leaves out real_path and
//     true_size where unknown and the whole entry where the record has none.
//  4. TSV writes the fields as `list` does: texts and numbers as they come, then the
//     entry as path, attribute byte in hex, date, time, size, and the note where the
//     entry has one, or where the real path or the true size is known, which then
//     follow; word lists and second entries (kind OldEntry) are left to the formats
//     that name their fields.
// How each format escapes its texts: text_escape.h; the dates: date_time_text.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalog/log_entry.h"
#include "cli/fd_writer.h"

enum class TOutputFormat { Tsv, Csv, Json };

// One entry as a record shows it.
struct TEntryView {
    const TLogEntry* Entry = nullptr;
    // The drive ("C:") and the names down to the entry, in code page 437.
    std::span<const std::string_view> Path;
    // What the log's companion file tells of the entry, where one is known: its real
    // path (the drive, then the host's names, bytes as the host gives them) and its
    // size where the log's 32 bits cut it.
    std::span<const std::string_view> RealPath;
    std::optional<int64_t> TrueSize;

    int64_t Size() const { return TrueSize.value_or(Entry->Size); }
};

enum class TFieldKind { Text, Number, Words, Entry, OldEntry };

struct TField {
    std::string_view Name;  // for an entry, the prefix of its fields' names
    TFieldKind Kind;
};

class TRecordWriter {
public:
    static std::unique_ptr<TRecordWriter> For(TOutputFormat Format, TFdWriter& Out, std::span<const TField> Fields);
    virtual ~TRecordWriter() = default;
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // Text: UTF-8, or whatever bytes the host gave.
    virtual void Text(std::string_view Value) = 0;
    virtual void Number(int64_t Value) = 0;
    virtual void Words(std::span<const std::string_view> Value) = 0;
    // None: the record has no such entry.
    virtual void Entry(const TEntryView* Value) = 0;
    // The record's line goes to the output.
    void End();
    // True once a write of the output failed: what follows is not written.
    bool Failed() const { return Out.Failed(); }

protected:
    TRecordWriter(TFdWriter& AOut, std::span<const TField> AFields) : Fields(AFields), Out(AOut) {}
    // The field the next value is for.
    const TField& Next() { return Fields[At++]; }
    virtual void EndLine() = 0;

    const std::span<const TField> Fields;
    std::string Line;
    size_t At = 0;  // fields given so far in this record

private:
    TFdWriter& Out;
};

// The entry's attributes as letters (AttrLetters, entry_filter.h), those set, in the
// order of their bits.
std::string AttrLettersOf(uint8_t Attr);
// Code page 437 to UTF-8, appended.
void AppendCp437(std::string& Out, std::string_view Text);
