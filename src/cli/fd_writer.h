// Output to a file descriptor through one large buffer, every write checked.
//
//  1. Room(N) gives space for N bytes at the end of the buffer (writing out what is
//     buffered first when they would not fit); Commit(End) takes the bytes written
//     there up to End into the output. Append does both for a ready text.
//  2. Flush writes out what is buffered. Nothing is written on destruction: the
//     caller flushes and looks at the outcome.
//  3. After the first failed write nothing more is written; Error keeps its errno.
//     Room still gives space, so a producer may run on and look at Failed() when
//     it suits it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class TFdWriter {
public:
    static constexpr size_t DefaultCapacity = size_t(1) << 20;

    explicit TFdWriter(int AFd, size_t Capacity = DefaultCapacity);
    TFdWriter(const TFdWriter&) = delete;
    TFdWriter& operator=(const TFdWriter&) = delete;

    char* Room(size_t N);
    void Commit(const char* End) { Used = size_t(End - Buf.data()); }
    void Append(std::string_view Text);
    // True when everything so far reached the file descriptor.
    bool Flush();

    bool Failed() const { return ErrorNo != 0; }
    int Error() const { return ErrorNo; }

private:
    void WriteAll(const char* Data, size_t Size);

    int Fd;
    std::vector<char> Buf;
    size_t Used = 0;
    int ErrorNo = 0;
};
