// The resource file: named objects in one stream, and the writer that builds it.
//
// Layout (all numbers little-endian):
//   header   16 bytes: "BTVR", version word 1, word 0, index position (32 bits, 0 when the
//            file has no index), index size in bytes (32 bits)
//   objects  from offset 16, each as TStream::Put writes it
//   index    count word, then per resource: name (length byte and text), position and
//            size of its object (32 bits each); names in byte order, each once
// The positions are 32-bit: the writer refuses to grow a file beyond 2 GiB (a write
// error, EFBIG). A file that is too short, has another signature, has no index, or whose
// index is damaged in any way (outside the file, entries outside the objects, short) has
// no resources; the reader never reads outside the file to find that out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/downcast_owned.h"
#include "platform/core/streams.h"

class TResourceFile : public TObject {
public:
    static constexpr int32_t HeaderSize = 16;

    // Takes the stream (opened for reading) and reads the index.
    explicit TResourceFile(std::unique_ptr<TStream> AStream);

    int Count() const { return static_cast<int>(Index.size()); }
    // Resource names in byte order; empty for an index out of range.
    std::string_view KeyAt(int I) const;
    // A new object read from the file, or none when no resource has that name or the
    // stream fails while reading it (the stream's status then tells why).
    std::unique_ptr<TStreamable> Get(std::string_view Key);
    template <class T>
    std::unique_ptr<T> GetAs(std::string_view Key) {
        return DowncastOwned<T>(Get(Key));
    }

    // The stream stays open as long as the resource file: objects that read lazily from
    // it (the string list) rely on that.
    TStream& Stream() { return *Source; }

private:
    struct Entry {
        std::string Key;
        int32_t Pos;
        int32_t Size;
    };
    void ReadIndex();
    std::unique_ptr<TStream> Source;
    std::vector<Entry> Index;
};

// Writes a resource file: objects as they are put, the index and header on Close.
class TResourceWriter : public TObject {
public:
    // Takes a stream opened for writing and starts the file at its beginning.
    explicit TResourceWriter(std::unique_ptr<TStream> AStream);
    // Closes if Close was not called.
    ~TResourceWriter() override;

    // Stores Item under Key (at most 255 characters; a later Put of the same key
    // replaces it). False when the key is unfit or the stream is in error.
    bool Put(const TStreamable* Item, std::string_view Key);
    // Writes the index and header and flushes. True when every write succeeded.
    bool Close();

    TStream& Stream() { return *Target; }

private:
    struct Entry {
        std::string Key;
        int32_t Pos;
        int32_t Size;
    };
    std::unique_ptr<TStream> Target;
    std::vector<Entry> Index;
    bool Closed = false;
};
