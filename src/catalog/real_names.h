// What a log file cannot hold of a catalogue's entries: an entry's real name (UTF-8, as
// the disk has it) where it is not the 8.3 name itself, and the size in full of a file
// over 2,147,483,647 bytes. The companion file (companion_file.h) keeps them beside the
// log.
//
// Entries are known by their place: their number in the order of the log file, depth
// first (0 the first entry of the root; a directory's entries follow its own entry,
// before its next sibling), which is also the order in which a scan adds them.
//
// 1. Record is called in increasing place (a scan, the companion reader); a place never
//    recorded has its 8.3 name and its Size. Forget(P) drops what was recorded from P on
//    (a scan that left an entry out with everything below it).
// 2. A name is kept as how it differs from the 8.3 name: its lower case, or that of its
//    base name or of its extension only (most names on Linux), else the text itself. So
//    a table costs about one byte per entry and the bytes of the names that differ more.
// 3. Name, FullSize and Facts answer for any place; TCursor gives the places one after
//    the other at constant cost, for the walks over a whole catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A real name is at most this many bytes (255 UTF-16 characters of a long name).
inline constexpr size_t MaxRealNameBytes = 1020;

// Where a scan records the real names of the entries it takes, in increasing place: a
// table (TRealNames), or the body of a companion written as the scan goes
// (companion_spool.h).
class TNameRecorder {
public:
    virtual ~TNameRecorder() = default;
    // As TRealNames::Record and Forget say.
    virtual void Record(uint32_t Place, std::string_view ShortName, std::string_view RealName, uint64_t FullSize) = 0;
    virtual void Forget(uint32_t FromPlace) = 0;
};

class TRealNames : public TNameRecorder {
public:
    enum class TForm : uint8_t { Same = 0, Lower = 1, LowerBase = 2, LowerExt = 3, Text = 4 };

    // What is known of one place.
    struct TFacts {
        TForm Form = TForm::Same;
        std::string_view Text;             // the name, for TForm::Text
        std::optional<uint64_t> FullSize;  // recorded only above 2,147,483,647
        bool Any() const { return Form != TForm::Same || FullSize; }
    };

    // ShortName in code page 437 as the catalogue holds it; RealName in UTF-8 (empty:
    // none). A FullSize above 2,147,483,647 is kept. A name longer than
    // MaxRealNameBytes, or holding a 0 or "/", is not kept.
    void Record(uint32_t Place, std::string_view ShortName, std::string_view RealName, uint64_t FullSize) override;
    // The same with the form already known (the companion reader).
    void RecordFacts(uint32_t Place, const TFacts& Facts);
    void Forget(uint32_t FromPlace) override;
    // Every place moves up by one: an entry was put before all the others (a label
    // entry made first in the root). Place 0 has then nothing recorded.
    void InsertFirst();

    bool Empty() const { return Forms.empty(); }
    // One past the last place with something recorded.
    uint32_t End() const { return uint32_t(Forms.size()); }
    TFacts Facts(uint32_t Place) const;
    // The real name at Place, UTF-8: the 8.3 name made lower case as recorded, or the
    // text; the 8.3 name in UTF-8 when nothing differs.
    std::string Name(uint32_t Place, std::string_view ShortName) const;
    std::optional<uint64_t> FullSize(uint32_t Place) const { return Facts(Place).FullSize; }
    size_t MemoryUsed() const;

    // What Record keeps of an entry (its Text views RealName).
    static TFacts FactsOf(std::string_view ShortName, std::string_view RealName, uint64_t FullSize);
    // The form a real name has against its 8.3 name (TForm::Text when only the text
    // gives it, TForm::Same when it is the 8.3 name).
    static TForm FormOf(std::string_view ShortName, std::string_view RealName);
    // The name that Form makes of ShortName (Text for TForm::Text), in UTF-8.
    static std::string Apply(TForm Form, std::string_view ShortName, std::string_view Text);

    // The places from 0 on, or from Place on, one per Next.
    class TCursor {
    public:
        explicit TCursor(const TRealNames& ANames) : Names(&ANames) {}
        // Costs a look at the places of Place's block of 256 before it.
        TCursor(const TRealNames& ANames, uint32_t Place);
        TFacts Next();

    private:
        const TRealNames* Names;
        uint32_t Place = 0;
        size_t TextPos = 0;
        size_t SizePos = 0;
    };

private:
    static constexpr uint8_t FormMask = 0x07, HasSize = 0x08;
    static constexpr uint32_t BlockPlaces = 256;  // a text position is kept per block
    // The text at Pos of Texts (a length, then the bytes); Pos moves past it.
    std::string_view TextAt(size_t& Pos) const;
    size_t TextStart(uint32_t Place) const;
    void Extend(uint32_t Place);

    std::vector<uint8_t> Forms;  // per place: form, HasSize
    // The texts in place order, each a varint length and its bytes, in pieces of
    // TextChunk bytes that never move once made (no copy as the table grows). A text
    // never straddles two pieces: a 0 where a length would be passes over the rest of
    // its piece. A position counts bytes from the first piece's start.
    static constexpr size_t TextChunk = 64 * 1024;
    class TTextStore {
    public:
        size_t Size() const { return Used; }
        // N bytes (fewer than TextChunk) at the end, in one piece; their position.
        size_t Append(const char* Bytes, size_t N);
        const char* At(size_t Pos) const { return Chunks[Pos / TextChunk].get() + Pos % TextChunk; }
        // The position of the next text at or after Pos.
        size_t Skip(size_t Pos) const {
            return Pos % TextChunk != 0 && *At(Pos) == 0 ? (Pos / TextChunk + 1) * TextChunk : Pos;
        }
        void Truncate(size_t Pos);
        size_t Capacity() const { return Chunks.size() * TextChunk; }

    private:
        std::vector<std::unique_ptr<char[]>> Chunks;
        size_t Used = 0;
    };
    TTextStore Texts;
    std::vector<uint32_t> BlockText;                   // where the texts of places from Block*256 on start
    std::vector<std::pair<uint32_t, uint64_t>> Sizes;  // by place
};
