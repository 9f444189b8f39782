// A text field of fixed width as the log file holds it: a length byte and N character
// positions. Assigning a shorter text leaves the positions beyond it as they were, and
// every position reaches the file, so a catalogue reads back byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <size_t N>
struct TFixedText {
    static_assert(N < 256);
    static constexpr size_t Capacity = N;
    static constexpr size_t Width = N + 1;

    std::array<uint8_t, N + 1> Bytes{};

    TFixedText() = default;
    explicit TFixedText(std::string_view Text) { Assign(Text); }

    size_t Length() const { return std::min<size_t>(Bytes[0], N); }
    std::string_view Text() const { return {reinterpret_cast<const char*>(Bytes.data() + 1), Length()}; }
    // A length byte beyond the field's positions can only come from a damaged file.
    bool Sound() const { return Bytes[0] <= N; }

    // Sets the length and the first characters, cut to N; the rest stays.
    void Assign(std::string_view Text) {
        const size_t Len = std::min(Text.size(), N);
        Bytes[0] = static_cast<uint8_t>(Len);
        if (Len) std::memcpy(Bytes.data() + 1, Text.data(), Len);
    }

    friend bool operator==(const TFixedText& L, std::string_view R) { return L.Text() == R; }
};
