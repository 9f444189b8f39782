// Object streams: little-endian bytes, words and texts, and registered objects.
//
// How to make a class streamable (works the same at every depth, e.g.
// TView -> TGroup -> TWindow -> TDialog):
//  1. Derive from TStreamable, directly or through a streamable base.
//  2. Give the class its record:  static const TStreamRec RMyThing;  defined as
//       const TStreamRec TMyThing::RMyThing = MakeStreamRec<TMyThing>(StreamType::MyThing, "TMyThing");
//     with its number from platform/core/stream_types.h.
//  3. Write the Load constructor  explicit TMyThing(TStream& S) : TBase(S) { ...read own fields... }
//     The base part is read first, by the base's Load constructor.
//  4. Override  void Store(TStream& S) const override { TBase::Store(S); ...write own fields... }
//     in the same order the Load constructor reads them.
//  5. Override  const TStreamRec* StreamRec() const override { return &RMyThing; }
//     A class without its own record is stored and loaded as its nearest registered base.
//  6. Register once at start-up:  RegisterType(TMyThing::RMyThing);
//  7. Write with S.Put(ptr) (type word, then Store; type word 0 for none) and read with
//     S.Get() or S.GetAs<TMyThing>() (none for type word 0, for an error or a wrong kind).
// Load constructors never call virtual functions that a further derived class overrides
// (C++ runs them as the class being built); see TCollection::ReadItems for the one case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/downcast_owned.h"
#include "platform/core/objects.h"

class TStream;

// Status codes of a stream.
enum : int {
    stOk = 0,
    stError = -1,       // access error (Info: the system's error number)
    stInitError = -2,   // cannot create or open (Info: the system's error number)
    stReadError = -3,   // read past the end
    stWriteError = -4,  // cannot write
    stGetError = -5,    // get of an unregistered type (Info: the type number)
    stPutError = -6,    // put of an unregistered type (Info: the type number)
};

// Modes of opening a file stream.
enum class StreamMode { Create, OpenRead, OpenReadWrite };

class TStreamable;

// One registered kind of object: its type word and how to build one from a stream.
struct TStreamRec {
    uint16_t Type;
    const char* Name;
    std::unique_ptr<TStreamable> (*Load)(TStream& S);
};

template <class T>
std::unique_ptr<TStreamable> LoadStreamable(TStream& S) {
    return std::make_unique<T>(S);
}

template <class T>
constexpr TStreamRec MakeStreamRec(uint16_t Type, const char* Name) {
    return TStreamRec{Type, Name, &LoadStreamable<T>};
}

class TStreamable : public TObject {
public:
    // The record under which Put stores this object; none means it cannot be stored.
    virtual const TStreamRec* StreamRec() const { return nullptr; }
    virtual void Store(TStream& S) const;
};

// Adds a kind to the registry. A second, different record for a number already taken is
// refused (returns false) and the first stays; registering the same record again is harmless.
bool RegisterType(const TStreamRec& Rec);
// The record registered under Type, or none.
const TStreamRec* FindStreamRec(uint16_t Type);

class TStream : public TObject {
public:
    int Status = stOk;
    int ErrorInfo = 0;

    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Called once, when the status changes from ok to an error. Sets Status and ErrorInfo;
    // a derived stream may override it to report and end the program.
    virtual void Error(int Code, int Info);
    // Clears the status so the stream can be used again.
    void Reset() {
        Status = stOk;
        ErrorInfo = 0;
    }

    // Raw bytes. Bytes that cannot be read (past the end, or once the stream is in error)
    // are delivered as zeros; nothing is written once the stream is in error.
    void Read(void* Buf, size_t Count);
    void Write(const void* Buf, size_t Count);
    void Read(std::span<uint8_t> Buf) { Read(Buf.data(), Buf.size()); }
    void Write(std::span<const uint8_t> Buf) { Write(Buf.data(), Buf.size()); }

    // Positions and sizes in bytes, 64-bit: a file may exceed 2 GiB. A file stream gives
    // -1 for both once it is in error; a seek to a negative position is an error.
    virtual int64_t GetPos() = 0;
    virtual int64_t GetSize() = 0;
    virtual void Seek(int64_t Pos) = 0;
    // Cuts the stream at the current position.
    virtual void Truncate() = 0;
    virtual void Flush() {}

    uint8_t ReadByte();
    uint16_t ReadWord();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadWord()); }
    int32_t ReadLong();
    void WriteByte(uint8_t V);
    void WriteWord(uint16_t V);
    void WriteInt16(int16_t V) { WriteWord(static_cast<uint16_t>(V)); }
    void WriteLong(int32_t V);

    // Text with a length byte; longer texts are stored cut to 255 characters.
    std::string ReadStr();
    void WriteStr(std::string_view Text);

    // Points and rectangles as signed 16-bit words (X then Y; A then B).
    TPoint ReadPoint();
    void WritePoint(TPoint P);
    TRect ReadRect();
    void WriteRect(const TRect& R);

    // Type word then the object; type word 0 for none. An object whose record is not the
    // one registered under its number sets stPutError and writes nothing.
    void Put(const TStreamable* P);
    void Put(const std::unique_ptr<TStreamable>& P) { Put(P.get()); }
    // None for type word 0, for an unregistered type (stGetError, Info the type), for a
    // stream already in error, and for objects nested too deeply to be sound (stError).
    // An object whose reading fails part-way comes back as far as it was read, its
    // missing fields zero; the status tells the caller to distrust it.
    std::unique_ptr<TStreamable> Get();
    // As Get, and none also when the object is not a T (the object is released).
    template <class T>
    std::unique_ptr<T> GetAs() {
        return DowncastOwned<T>(Get());
    }

    // Objects nested deeper than this are treated as damage.
    static constexpr int MaxGetDepth = 256;

    // Records a failure: calls Error only on the change from ok, so it runs once per
    // failure. Load constructors use it to report damaged data.
    void SetError(int Code, int Info) {
        if (Status == stOk) Error(Code, Info);
    }

protected:
    // Transfers for derived streams; called only while Status is ok. DoRead returns the
    // number of bytes delivered and sets the status itself when that is short.
    virtual size_t DoRead(uint8_t* Buf, size_t Count) = 0;
    virtual void DoWrite(const uint8_t* Buf, size_t Count) = 0;

private:
    int GetDepth = 0;
};

// A stream over a file, unbuffered. Paths "X:..." go through the drive table, others are
// host paths. Open failure sets stInitError with errno as info; it happens while the
// stream is being built, before a derived Error override can run, so callers check Status.
class TDosStream : public TStream {
public:
    TDosStream(std::string_view FileName, StreamMode Mode);
    ~TDosStream() override;

    int64_t GetPos() override;
    int64_t GetSize() override;
    void Seek(int64_t Pos) override;
    void Truncate() override;
    bool IsOpen() const { return Handle >= 0; }

protected:
    size_t DoRead(uint8_t* Buf, size_t Count) override;
    void DoWrite(const uint8_t* Buf, size_t Count) override;
    int Handle = -1;
};

// A file stream with one buffer for reads and writes; writes reach the file on Flush,
// Seek, Truncate and destruction.
class TBufStream : public TDosStream {
public:
    TBufStream(std::string_view FileName, StreamMode Mode, size_t BufSize = 4096);
    ~TBufStream() override;

    int64_t GetPos() override;
    int64_t GetSize() override;
    void Seek(int64_t Pos) override;
    void Truncate() override;
    void Flush() override;

    // Called with the file position reached each time the buffer has been written out
    // or is about to be filled again: a long read or write can show how far it has come.
    std::function<void(uint64_t Position)> Progress;

protected:
    size_t DoRead(uint8_t* Buf, size_t Count) override;
    void DoWrite(const uint8_t* Buf, size_t Count) override;

private:
    void FlushBuffer();
    std::vector<uint8_t> Buffer;
    int64_t BufStart = 0;  // file position of Buffer[0]
    size_t BufPos = 0;     // current position within the buffer
    size_t BufEnd = 0;     // bytes of the buffer that hold file data or pending writes
    bool Dirty = false;    // the buffer holds writes not yet in the file
};

// A stream in memory, growing as it is written.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::span<const uint8_t> Initial) : Data(Initial.begin(), Initial.end()) {}

    int64_t GetPos() override { return static_cast<int64_t>(Pos); }
    int64_t GetSize() override { return static_cast<int64_t>(Data.size()); }
    void Seek(int64_t NewPos) override;
    void Truncate() override;
    const std::vector<uint8_t>& Bytes() const { return Data; }

protected:
    size_t DoRead(uint8_t* Buf, size_t Count) override;
    void DoWrite(const uint8_t* Buf, size_t Count) override;

private:
    std::vector<uint8_t> Data;
    size_t Pos = 0;
};
