// The companion file: what a log cannot hold of its catalogue (real_names.h), beside
// the log under the log's name with the extension ".LNM" (CompanionPathFor).
//
// The bytes, little-endian:
//   0   16  signature "Beltrix Names\r\n\x1A"
//   16   2  version, 1
//   18   2  0
//   20   4  the number of entries of the log
//   24   8  the size of the log in bytes
//   32   8  XXH64 (seed 0) of the log's bytes (content_hash.h)
//   40   8  the size of the body
//   48   8  XXH64 of the body
//   56      the body: a record per place with something recorded, in increasing place.
//           Its first byte: bits 4-7 the places passed over since the last record (15:
//           a varint with their number follows), bit 3 a size in full follows, bits 0-2
//           the name's form (TRealNames::TForm; 4: a varint length and that many bytes
//           of UTF-8 follow). Varints are LEB128, at most 10 bytes.
// Nothing follows the body.
//
// A companion is sound for a log only when all of it reads by these rules and it
// names that log: the log's size, hash and number of entries. Anything else is ignored
// whole. The reader never reads past the bytes it is given, and makes room by nothing
// but what those bytes hold and the entries of the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/real_names.h"

inline constexpr std::string_view CompanionSignature{"Beltrix Names\r\n\x1A", 16};
inline constexpr uint16_t CompanionVersion = 1;
inline constexpr size_t CompanionHeadSize = 56;

// Which log a companion belongs to.
struct TLogFingerprint {
    uint64_t Size = 0;
    uint64_t Hash = 0;
    uint32_t Entries = 0;
    bool operator==(const TLogFingerprint&) const = default;
};

enum class TCompanionRead {
    Sound,    // whole, and of the log given
    Missing,  // no companion beside the log
    Foreign,  // not a companion of this program (another signature or version)
    Damaged,  // a companion that does not read whole
    Stale,    // a sound companion of another log (the log was replaced or changed)
};

// The bytes of a companion of the log Log.
std::string EncodeCompanion(const TRealNames& Names, const TLogFingerprint& Log);
// The same bytes written to the file open as Fd (at its start, which must be its
// position), a piece at a time: the companion is never whole in memory. 0 or errno.
int WriteCompanion(int Fd, const TRealNames& Names, const TLogFingerprint& Log);

// One record of a body: the facts of the place Gap places after the one past the last
// record, appended to Body.
void PutCompanionRecord(std::string& Body, uint64_t Gap, const TRealNames::TFacts& Facts);
// The head of a companion of the log Log whose body has that size and hash.
std::string CompanionHead(const TLogFingerprint& Log, uint64_t BodySize, uint64_t BodyHash);

// Reads a companion's bytes into Names (emptied first; left empty unless Sound): Stale
// when its head is whole but names another log than Log (the body is then not read).
// Room is made by places below Log.Entries only, the entries of a log read already.
TCompanionRead DecodeCompanion(std::span<const uint8_t> Bytes, const TLogFingerprint& Log, TRealNames& Names);
// Sound when Bytes are a whole companion by its head (signature, version, a body of the
// size and hash the head records), Recorded then the log it names; else Foreign or
// Damaged. The body's records are judged as they are read (TCompanionPlaces).
TCompanionRead JudgeCompanion(std::span<const uint8_t> Bytes, TLogFingerprint& Recorded);
// The fingerprint a companion's head records; false when Bytes are no companion head.
bool CompanionLog(std::span<const uint8_t> Bytes, TLogFingerprint& Log);


// The places of a companion's body one after the other, straight from its bytes: what
// a walk over the log takes at each entry, without building a table.
class TCompanionPlaces {
public:
    // Body: the bytes after the head; Entries: the log's number of entries.
    TCompanionPlaces(std::span<const uint8_t> Body, uint32_t Entries);
    // The facts of the next place (TForm::Same and no size where there is no record);
    // false, once and for all, when the body breaks a rule there.
    bool Next(TRealNames::TFacts& Facts) {
        // The commonest record by far: one byte, for this very place, a name in another
        // case and no size.
        if (!Pending && Pos < Body.size()) {
            const uint8_t Head = Body[Pos];
            if (Head >= 1 && Head <= 3 && Place < Entries) {
                ++Pos;
                ++Place;
                Facts.Form = TRealNames::TForm(Head);
                Facts.FullSize.reset();
                return true;
            }
        }
        if (!Pending && Pos < Body.size() && !Broken) {
            if (!ReadRecord()) Broken = true;
            Pending = !Broken;
        }
        if (Pending && RecordPlace == Place) {
            Facts = Record;
            Pending = false;
        } else {
            Facts.Form = TRealNames::TForm::Same;
            Facts.FullSize.reset();
        }
        ++Place;
        return !Broken;
    }
    // Every record was taken and the body ends with the last.
    bool AtEnd() const { return Pos == Body.size() && !Pending; }

private:
    bool ReadRecord();
    std::span<const uint8_t> Body;
    size_t Pos = 0;
    uint32_t Entries;
    uint64_t Place = 0;        // of the next Next
    uint64_t RecordPlace = 0;  // of the record read ahead, when Pending
    bool Pending = false;
    bool Broken = false;
    TRealNames::TFacts Record;
};

// The host path of the companion of the log at LogHostPath: a final ".log" (any case)
// becomes ".lnm" in the same case; any other name gets ".lnm" added.
std::string CompanionPathFor(std::string_view LogHostPath);

// Reads the companion file at HostPath whole (at most MaxCompanionBytes) into Bytes:
// Sound when read, Missing when there is none, Damaged when it cannot be read, Foreign
// when it is larger than any companion.
inline constexpr size_t MaxCompanionBytes = size_t(1) << 30;
TCompanionRead LoadCompanionBytes(const std::string& HostPath, std::vector<uint8_t>& Bytes);
// LoadCompanionBytes, then DecodeCompanion.
TCompanionRead ReadCompanionFile(const std::string& HostPath, const TLogFingerprint& Log, TRealNames& Names);

// The words a notice uses for what happened to a companion that was not taken.
std::string_view CompanionProblem(TCompanionRead Why);
