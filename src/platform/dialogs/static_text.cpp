/*
 * Wraps a text into lines on every draw and writes one row per line, blanking the rows left over.
 * Layout stores only offsets into the string, so Draw keeps its copy of the text alive while it
 * uses them.
 */
#include "platform/dialogs/static_text.h"

#include "platform/core/stream_types.h"
#include "platform/views/palettes.h"

const TStreamRec TStaticText::RStaticText = MakeStreamRec<TStaticText>(StreamType::StaticText, "TStaticText");

namespace {
constexpr char CentreMark = 3;
bool IsLineEnd(char C) { return C == '\r' || C == '\n'; }
}  // namespace

TStaticText::TStaticText(const TRect& Bounds, std::string_view AText) : TView(Bounds), Text(AText) {}

TStaticText::TStaticText(TStream& S) : TView(S), Text(S.ReadStr()) {}

void TStaticText::Store(TStream& S) const {
    TView::Store(S);
    S.WriteStr(Text);
}

TPalette TStaticText::GetPalette() const { return cpStaticText; }

std::vector<TStaticText::TLine> TStaticText::Layout(std::string_view S, int Width, int MaxLines) {
    std::vector<TLine> Lines;
    if (Width <= 0) return Lines;
    const size_t W = static_cast<size_t>(Width);
    const size_t L = S.size();
    size_t P = 0;
    bool Centre = false;
    while (static_cast<int>(Lines.size()) < MaxLines && P < L) {
        if (S[P] == CentreMark) {
            Centre = true;
            ++P;
        }
        const size_t Begin = P;
        size_t End = P;  // end of the words taken for this line
        // Adds one word at a time, with the blanks before it, while the line still fits. "one two
        // three" at width 7 takes "one", then " two" for exactly 7, and leaves "three" for the
        // next line.
        for (;;) {
            size_t WordEnd = End;
            while (WordEnd < L && S[WordEnd] == ' ') ++WordEnd;
            while (WordEnd < L && S[WordEnd] != ' ' && !IsLineEnd(S[WordEnd])) ++WordEnd;
            // Nothing more to take: the text or the line ends here. Two line ends in a row thus
            // give an empty line.
            if (WordEnd == End) break;
            if (WordEnd - Begin <= W) {
                End = WordEnd;
                continue;
            }
            // A word wider than the whole line is cut; any other goes to the next line.
            if (End == Begin) End = Begin + W;
            break;
        }
        // Trailing blanks do not count for centring: "Hi" at width 10 starts at column (10 - 2) /
        // 2 = 4.
        size_t Shown = End - Begin;
        while (Shown > 0 && S[Begin + Shown - 1] == ' ') --Shown;
        Lines.push_back(TLine{Begin, End - Begin, Centre ? static_cast<int>((W - Shown) / 2) : 0});
        // The line end is consumed in the same pass, so a line that exactly fills the width is not
        // followed by an extra empty one.
        P = End;
        while (P < L && S[P] == ' ') ++P;
        if (P < L && IsLineEnd(S[P])) {
            Centre = false;
            P += (S[P] == '\r' && P + 1 < L && S[P + 1] == '\n') ? 2 : 1;
        }
    }
    return Lines;
}

void TStaticText::Draw() {
    const uint8_t Color = static_cast<uint8_t>(GetColor(1));
    const std::string S = GetText();
    const auto Lines = Layout(S, Size.X, Size.Y);
    TDrawBuffer B;
    for (int Y = 0; Y < Size.Y; ++Y) {
        B.MoveChar(0, ' ', Color, Size.X);
        if (Y < static_cast<int>(Lines.size())) {
            const auto& Line = Lines[static_cast<size_t>(Y)];
            // A centred line may still carry trailing blanks, so the room is limited to what is
            // left after Column.
            B.MoveStr(Line.Column, std::string_view(S).substr(Line.Start, Line.Length), Color, Size.X - Line.Column);
        }
        WriteLine(0, Y, Size.X, 1, B);
    }
}
