/*
 * Builds a message by walking Format once and putting the next parameter in place of each field. A
 * field is parsed as flags, width and kind, turned into text, cut or padded to its width and
 * appended. Fields of an unknown kind are copied as they stand and use up no parameter.
 * GroupedDigits stands apart and only places commas.
 */
#include "platform/core/format_str.h"

#include <algorithm>

namespace {

constexpr size_t MaxText = 255;

std::string Decimal(int32_t V) {
    // Through 64 bits so that the most negative number has a magnitude.
    int64_t W = V;
    bool Negative = W < 0;
    uint64_t U = static_cast<uint64_t>(Negative ? -W : W);
    std::string S;
    do {
        S.insert(S.begin(), static_cast<char>('0' + U % 10));
        U /= 10;
    } while (U != 0);
    if (Negative) S.insert(S.begin(), '-');
    return S;
}

// The bits are taken as unsigned, so a negative number shows its two's complement: -1 gives
// FFFFFFFF.
std::string Hex(int32_t V) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    auto U = static_cast<uint32_t>(V);
    std::string S;
    do {
        S.insert(S.begin(), Digits[U & 15]);
        U >>= 4;
    } while (U != 0);
    return S;
}

}  // namespace

std::string FormatStrList(std::string_view Format, std::initializer_list<FormatArg> Params) {
    std::string Out;
    auto Next = Params.begin();
    size_t I = 0;
    while (I < Format.size()) {
        char C = Format[I];
        if (C != '%') {
            Out += C;
            ++I;
            continue;
        }
        size_t Start = I++;
        bool Left = false, Zero = false;
        while (I < Format.size() && (Format[I] == '-' || Format[I] == '0')) {
            (Format[I] == '-' ? Left : Zero) = true;
            ++I;
        }
        size_t Width = 0;
        while (I < Format.size() && Format[I] >= '0' && Format[I] <= '9') {
            // Capping at each digit keeps a long width from overflowing: 999 goes through 9 and 99
            // to 255.
            Width = std::min<size_t>(Width * 10 + static_cast<size_t>(Format[I] - '0'), MaxText);
            ++I;
        }
        if (I >= Format.size()) {  // a field cut off by the end stays as written
            Out.append(Format.substr(Start));
            break;
        }
        char Kind = Format[I++];
        if (Kind == '%') {
            Out += '%';
            continue;
        }
        if (Kind != 'd' && Kind != 's' && Kind != 'c' && Kind != 'x') {
            Out.append(Format.substr(Start, I - Start));
            continue;
        }
        std::string Field;
        if (Next != Params.end()) {
            const FormatArg& P = *Next++;
            // The parameter's own type comes before the kind: a text under %d goes in as text, a
            // number under %s as decimal.
            if (P.IsText)
                Field = Kind == 'c' ? std::string(P.Text.substr(0, 1)) : std::string(P.Text);
            else if (Kind == 'c')
                Field = std::string(1, static_cast<char>(P.Number));
            else if (Kind == 'x')
                Field = Hex(P.Number);
            else
                Field = Decimal(P.Number);
        }
        // 12345 in width 3 gives 345, or 123 when left-aligned.
        if (Width > 0 && Field.size() > Width) {
            Field = Left ? Field.substr(0, Width) : Field.substr(Field.size() - Width);
        } else if (Field.size() < Width) {
            size_t Pad = Width - Field.size();
            if (Left) {
                Field.append(Pad, ' ');
            } else if (Zero && Kind != 's') {
                // Zeros go in after a minus sign: -42 under %06d gives -00042.
                size_t Sign = (!Field.empty() && Field[0] == '-') ? 1 : 0;
                Field.insert(Sign, Pad, '0');
            } else {
                Field.insert(0, Pad, ' ');
            }
        }
        Out += Field;
        if (Out.size() >= MaxText) break;
    }
    // Plain characters and %% skip the length check in the loop, so Out can still be too long
    // here.
    if (Out.size() > MaxText) Out.resize(MaxText);
    return Out;
}

std::string GroupedDigits(uint64_t N) {
    const std::string Digits = std::to_string(N);
    std::string Out;
    Out.reserve(Digits.size() + Digits.size() / 3);
    for (size_t I = 0; I < Digits.size(); ++I) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one before the
        // 2, with 6 left, and one before the 5, with 3 left.
        if (I > 0 && (Digits.size() - I) % 3 == 0) Out += ',';
        Out += Digits[I];
    }
    return Out;
}
