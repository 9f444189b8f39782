/*
 * Builds each record as one line of text in TSV, CSV or JSON and hands it to the output when End
 * is called. Every value call takes its field from Next, so values must come in the order of the
 * fields the writer was made with, one call for each, even for an absent entry. The formats differ
 * in how they treat what is absent: TSV and JSON can leave it out, while CSV keeps its columns.
 */
#include "cli/record_writer.h"

#include <charconv>

#include "cli/date_time_text.h"
#include "cli/entry_filter.h"
#include "cli/text_escape.h"
#include "host/code_page.h"

namespace {

void AppendNumber(std::string& Out, int64_t Value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char Text[24];
    const auto R = std::to_chars(Text, Text + sizeof Text, Value);
    Out.append(Text, R.ptr);
}

void AppendHexByte(std::string& Out, uint8_t Byte) {
    constexpr const char* Digits = "0123456789ABCDEF";
    Out += Digits[Byte >> 4];
    Out += Digits[Byte & 15];
}

// The path as one text: the names escaped (AppendPathName), one "\" between them. A
// path in code page 437 is converted name by name.
void AppendPath(std::string& Out, std::span<const std::string_view> Names, bool Cp437, bool Tsv) {
    std::string Name;
    for (size_t I = 0; I < Names.size(); ++I) {
        if (I > 0) Out += '\\';
        if (Cp437) {
            // One buffer serves all the names and AppendCp437 only appends, so it is emptied for
            // each.
            Name.clear();
            AppendCp437(Name, Names[I]);
            AppendPathName(Out, Name, Tsv);
        } else {
            AppendPathName(Out, Names[I], Tsv);
        }
    }
}

// The names of the fields of an entry, in their order.
constexpr std::string_view EntryFieldNames[] = {"path",     "real_path", "attributes", "attribute_byte",
                                                "datetime", "size",      "true_size",  "note"};

// Lines without a heading, whose number of fields varies: a reader tells the optional ones at the
// end of an entry by their place.
class TTsvWriter : public TRecordWriter {
public:
    TTsvWriter(TFdWriter& AOut, std::span<const TField> AFields) : TRecordWriter(AOut, AFields) {}

    void Text(std::string_view Value) override {
        Next();
        Separate();
        AppendTsvText(Line, Value);
    }
    void Number(int64_t Value) override {
        Next();
        Separate();
        AppendNumber(Line, Value);
    }
    // Writes nothing, but the field must still be used up or the next value would be taken for it.
    void Words(std::span<const std::string_view>) override { Next(); }
    void Entry(const TEntryView* V) override {
        const TField& F = Next();
        // Returns before Separate, so that a skipped entry leaves no stray tab.
        if (F.Kind == TFieldKind::OldEntry || V == nullptr) return;
        Separate();
        const TLogEntry& E = *V->Entry;
        AppendPath(Line, V->Path, true, true);
        Line += '\t';
        AppendHexByte(Line, E.Attr);
        Line += '\t';
        AppendTsvDateTime(Line, E.Time);
        Line += '\t';
        AppendNumber(Line, E.Size);
        // A real path or a true size comes after the note, so either one forces the note's field
        // out, even empty. An entry with neither and no note ends at its size.
        const bool Known = !V->RealPath.empty() || V->TrueSize;
        if (E.HasNote() || Known) {
            Line += '\t';
            std::string Note;
            AppendCp437(Note, E.Note());
            AppendTsvText(Line, Note);
        }
        if (Known) {
            Line += '\t';
            AppendPath(Line, V->RealPath, false, true);
            Line += '\t';
            if (V->TrueSize) AppendNumber(Line, *V->TrueSize);
        }
    }

private:
    // Started is kept apart from Line because a first field may be empty: "" and then "A" must
    // still give a tab before the A.
    void Separate() {
        if (Started) Line += '\t';
        Started = true;
    }
    void EndLine() override {
        Line += '\n';
        Started = false;
    }
    bool Started = false;
};

class TCsvWriter : public TRecordWriter {
public:
    // The heading goes out on construction, before any record. An entry field spreads into a
    // column for each of EntryFieldNames, its own name put in front: a field "old_" gives
    // "old_path", "old_real_path" and so on.
    TCsvWriter(TFdWriter& AOut, std::span<const TField> AFields) : TRecordWriter(AOut, AFields) {
        for (const TField& F : Fields) {
            if (F.Kind != TFieldKind::Entry && F.Kind != TFieldKind::OldEntry) {
                Column(F.Name);
                continue;
            }
            for (const std::string_view Name : EntryFieldNames) Column(std::string(F.Name) + std::string(Name));
        }
        End();
        At = 0;
    }

    void Text(std::string_view Value) override {
        Next();
        Separate();
        AppendCsvField(Line, Value);
    }
    void Number(int64_t Value) override {
        Next();
        Separate();
        AppendNumber(Line, Value);
    }
    void Words(std::span<const std::string_view> Value) override {
        Next();
        std::string Joined;
        for (const std::string_view W : Value) {
            // Joined before escaping, so that the words make one CSV field.
            if (!Joined.empty()) Joined += ' ';
            Joined += W;
        }
        Separate();
        AppendCsvField(Line, Joined);
    }
    void Entry(const TEntryView* V) override {
        Next();
        if (V == nullptr) {
            // One empty column for each of the eight names: eight commas after an earlier field,
            // seven when the entry opens the line.
            for (size_t I = 0; I < std::size(EntryFieldNames); ++I) Separate();
            return;
        }
        // The values follow the order of EntryFieldNames; changing one without the other would put
        // values under the wrong headings.
        const TLogEntry& E = *V->Entry;
        std::string Text;
        AppendPath(Text, V->Path, true, false);
        Separate();
        AppendCsvField(Line, Text);
        Text.clear();
        AppendPath(Text, V->RealPath, false, false);
        Separate();
        AppendCsvField(Line, Text);
        Separate();
        Line += AttrLettersOf(E.Attr);
        Separate();
        AppendNumber(Line, E.Attr);
        Separate();
        AppendIsoDateTime(Line, E.Time);
        Separate();
        AppendNumber(Line, E.Size);
        Separate();
        // The separator is already written, so an unknown size leaves an empty column and the note
        // keeps its place.
        if (V->TrueSize) AppendNumber(Line, *V->TrueSize);
        Text.clear();
        AppendCp437(Text, E.Note());
        Separate();
        AppendCsvField(Line, Text);
    }

private:
    void Column(std::string_view Name) {
        Separate();
        AppendCsvField(Line, Name);
    }
    void Separate() {
        if (Started) Line += ',';
        Started = true;
    }
    void EndLine() override {
        Line += "\r\n";
        Started = false;
    }
    bool Started = false;
};

// One object per line. An absent entry, an empty real path and an unknown true size leave their
// keys out, whereas the note is written even when empty.
class TJsonWriter : public TRecordWriter {
public:
    TJsonWriter(TFdWriter& AOut, std::span<const TField> AFields) : TRecordWriter(AOut, AFields) {}

    void Text(std::string_view Value) override {
        Key(Next().Name);
        AppendJsonString(Line, Value);
    }
    void Number(int64_t Value) override {
        Key(Next().Name);
        AppendNumber(Line, Value);
    }
    void Words(std::span<const std::string_view> Value) override {
        Key(Next().Name);
        Line += '[';
        for (size_t I = 0; I < Value.size(); ++I) {
            if (I > 0) Line += ',';
            AppendJsonString(Line, Value[I]);
        }
        Line += ']';
    }
    void Entry(const TEntryView* V) override {
        const std::string_view Prefix = Next().Name;
        if (V == nullptr) return;
        const TLogEntry& E = *V->Entry;
        std::string Text;
        Key(Prefix, "path");
        AppendPath(Text, V->Path, true, false);
        AppendJsonString(Line, Text);
        if (!V->RealPath.empty()) {
            Key(Prefix, "real_path");
            Text.clear();
            AppendPath(Text, V->RealPath, false, false);
            AppendJsonString(Line, Text);
        }
        Key(Prefix, "attributes");
        AppendJsonString(Line, AttrLettersOf(E.Attr));
        Key(Prefix, "attribute_byte");
        AppendNumber(Line, E.Attr);
        Key(Prefix, "datetime");
        // The date is appended bare, so its quotes are added here.
        Line += '"';
        AppendIsoDateTime(Line, E.Time);
        Line += '"';
        Key(Prefix, "size");
        AppendNumber(Line, E.Size);
        if (V->TrueSize) {
            Key(Prefix, "true_size");
            AppendNumber(Line, *V->TrueSize);
        }
        Key(Prefix, "note");
        Text.clear();
        AppendCp437(Text, E.Note());
        AppendJsonString(Line, Text);
    }

private:
    // An empty Line marks the first key, which opens the object; later ones get a comma. The names
    // go in unescaped, so they must hold no quote or backslash.
    void Key(std::string_view Prefix, std::string_view Name = {}) {
        Line += Line.empty() ? "{\"" : ",\"";
        Line += Prefix;
        Line += Name;
        Line += "\":";
    }
    // A record whose only field is an absent entry has no key to open the brace, hence the whole
    // "{}".
    void EndLine() override { Line += Line.empty() ? "{}\n" : "}\n"; }
};

}  // namespace

std::unique_ptr<TRecordWriter> TRecordWriter::For(TOutputFormat Format, TFdWriter& Out,
                                                  std::span<const TField> Fields) {
    switch (Format) {
        case TOutputFormat::Csv:
            return std::make_unique<TCsvWriter>(Out, Fields);
        case TOutputFormat::Json:
            return std::make_unique<TJsonWriter>(Out, Fields);
        case TOutputFormat::Tsv:
            // TSV is made after the switch, so a writer is returned for any value of Format.
            break;
    }
    return std::make_unique<TTsvWriter>(Out, Fields);
}

// The line must be closed before it is handed over and cleared after: TJsonWriter takes a
// non-empty Line for an object already open. Resetting At starts the next record at the first
// field.
void TRecordWriter::End() {
    EndLine();
    Out.Append(Line);
    Line.clear();
    At = 0;
}

std::string AttrLettersOf(uint8_t Attr) {
    std::string Letters;
    // Lowest bit first: 0x03 gives the letters at places 0 and 1. A bit with no place in
    // AttrLetters adds nothing.
    for (size_t Bit = 0; Bit < AttrLetters.size(); ++Bit)
        if (Attr & (1u << Bit)) Letters += AttrLetters[Bit];
    return Letters;
}

void AppendCp437(std::string& Out, std::string_view Text) {
    for (size_t Pos = 0; Pos < Text.size();) {
        // Runs of printable ASCII are the same in both.
        size_t Run = Pos;
        while (Run < Text.size() && uint8_t(Text[Run]) >= 0x20 && uint8_t(Text[Run]) < 0x7F) ++Run;
        Out.append(Text.data() + Pos, Run - Pos);
        if (Run == Text.size()) break;
        // Control bytes and 0x7F come here too, as code page 437 has graphics for them. In "AB",
        // 0x82, "C" the run AB is copied, 0x82 becomes "é", and Pos moves to 3 for the C.
        AppendUtf8(Out, Cp437ToUnicode(uint8_t(Text[Run])));
        Pos = Run + 1;
    }
}
