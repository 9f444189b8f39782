/*
 * Builds an SVG document by appending elements to one string, in an order that matters because SVG
 * paints later elements over earlier ones: background boxes for the whole screen first, then each
 * row's shapes, then that row's text. Blank cells add nothing in the second pass. A character that
 * ShapeChar refuses starts a text run, which ends at the latest before the next character
 * ShapeChar would draw. Positions are column times CellW and row times CellH, so boxes, strokes
 * and text stay on one grid.
 */
#include "screen_svg.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "host/code_page.h"

namespace {

// CellW is odd, so a cell's centre lies on a half unit (4.5); code that needs the centre divides
// by 2.0 to keep it.
constexpr int CellW = 9, CellH = 18;
// Measured from the top of the row: a baseline at 14 of 18 units leaves 4 below it for descenders.
constexpr double FontSize = 15, Baseline = 14;

// Indexed by half an attribute byte, so 16 entries cover every index. Attribute 0x1F gives
// background 1, "#0000aa", and foreground 15, "#ffffff".
constexpr std::array<const char*, 16> Cga = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                             "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                             "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

const char* Fg(uint8_t Attr) { return Cga[Attr & 0x0F]; }

// The arms of a line character of code page 437 (0xB3 to 0xDA), up, down, left and
// right: 0 none, 1 single, 2 double.
struct TArms {
    uint8_t U, D, L, R;
};
// Indexed by Ch - 0xB3, so no entry may be dropped. Those for 0xC4 and 0xCD only hold their
// places: ShapeChar draws these two in cases of their own, as runs.
constexpr TArms LineChars[0xDA - 0xB3 + 1] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0},  // B3-B9
    {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1},  // BA-C0
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},  // C1-C7
    {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // C8-CE
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // CF-D5
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},                              // D6-DA
};

// %g drops trailing zeros, so 9.0 gives "9" and 4.5 gives "4.5". It keeps six significant digits,
// and 32 bytes are enough for any result.
std::string Num(double V) {
    char B[32];
    std::snprintf(B, sizeof B, "%g", V);
    return B;
}

void Line(std::string& Out, double X1, double Y1, double X2, double Y2, const char* Colour, double Width) {
    Out += "<line x1=\"" + Num(X1) + "\" y1=\"" + Num(Y1) + "\" x2=\"" + Num(X2) + "\" y2=\"" + Num(Y2) +
           "\" stroke=\"" + Colour + "\" stroke-width=\"" + Num(Width) + "\"/>";
}

void Rect(std::string& Out, double X, double Y, double W, double H, const char* Colour, double Opacity = 1) {
    Out += "<rect x=\"" + Num(X) + "\" y=\"" + Num(Y) + "\" width=\"" + Num(W) + "\" height=\"" + Num(H) +
           "\" fill=\"" + Colour + "\"";
    if (Opacity < 1) Out += " fill-opacity=\"" + Num(Opacity) + "\"";
    Out += "/>";
}

// Draws the line character's arms in the cell at (X, Y). A double line is two lines
// Gap apart; where two double arms meet, each line stops at the other's, so corners
// and joints close the way the characters show them.
void LineChar(std::string& Out, const TArms& A, int X, int Y, const char* Colour) {
    constexpr double Gap = 2, Thin = 1.2, Single = 1.4;
    const double Cx = X + CellW / 2.0, Cy = Y + CellH / 2.0, X2 = X + CellW, Y2 = Y + CellH;
    const bool DoubleAcross = A.L == 2 || A.R == 2, DoubleAlong = A.U == 2 || A.D == 2;
    // With single arms alone, each runs half a stroke past the centre. In 0xDA the stem starts at
    // y 8.3 and the right arm at x 3.8, which fills the outer corner; ending both at the centre
    // would leave a notch.
    if (A.U == 1) Line(Out, Cx, Y, Cx, DoubleAcross ? Cy + Gap : Cy + Single / 2, Colour, Single);
    if (A.D == 1) Line(Out, Cx, DoubleAcross ? Cy - Gap : Cy - Single / 2, Cx, Y2, Colour, Single);
    if (A.L == 1) Line(Out, X, Cy, DoubleAlong ? Cx + Gap : Cx + Single / 2, Cy, Colour, Single);
    if (A.R == 1) Line(Out, DoubleAlong ? Cx - Gap : Cx - Single / 2, Cy, X2, Cy, Colour, Single);
    if (A.U == 2) {
        Line(Out, Cx - Gap, Y, Cx - Gap, A.L == 2 ? Cy - Gap : Cy + Gap, Colour, Thin);
        Line(Out, Cx + Gap, Y, Cx + Gap, A.R == 2 ? Cy - Gap : Cy + Gap, Colour, Thin);
    }
    if (A.D == 2) {
        Line(Out, Cx - Gap, A.L == 2 ? Cy + Gap : Cy - Gap, Cx - Gap, Y2, Colour, Thin);
        Line(Out, Cx + Gap, A.R == 2 ? Cy + Gap : Cy - Gap, Cx + Gap, Y2, Colour, Thin);
    }
    if (A.L == 2) {
        Line(Out, X, Cy - Gap, A.U == 2 ? Cx - Gap : Cx + Gap, Cy - Gap, Colour, Thin);
        Line(Out, X, Cy + Gap, A.D == 2 ? Cx - Gap : Cx + Gap, Cy + Gap, Colour, Thin);
    }
    if (A.R == 2) {
        Line(Out, A.U == 2 ? Cx + Gap : Cx - Gap, Cy - Gap, X2, Cy - Gap, Colour, Thin);
        Line(Out, A.D == 2 ? Cx + Gap : Cx - Gap, Cy + Gap, X2, Cy + Gap, Colour, Thin);
    }
}

// Characters that repeat along a row as one shape: shades, blocks, straight lines.
bool Stretches(uint8_t Ch) {
    return (Ch >= 0xB0 && Ch <= 0xB2) || Ch == 0xC4 || Ch == 0xCD || Ch == 0xDB || Ch == 0xDC || Ch == 0xDF;
}

// Draws a line, block or shade character as shapes over Count cells from (X, Y) (a run
// of it, for those that stretch); false for any other character.
bool ShapeChar(std::string& Out, uint8_t Ch, int X, int Y, int Count, const char* Colour) {
    // Half is 4, a whole unit: 0xDD covers 0 to 4 and 0xDE covers 4 to 9, so the two halves
    // neither overlap nor leave a gap. Both ignore Count, as LineChar does, so their callers pass
    // 1.
    const double W = Count * CellW, Half = std::floor(CellW / 2.0);
    switch (Ch) {
        case 0xB0:
        case 0xB1:
        case 0xB2:  // the shades: the foreground over a quarter, half or three quarters
            Rect(Out, X, Y, W, CellH, Colour, (Ch - 0xAF) * 0.25);
            return true;
        case 0xC4:
            // The widths here and in the next case, and the offset of 2, repeat Single, Thin and
            // Gap in LineChar. Change them together, or straight runs no longer meet the corners.
            Line(Out, X, Y + CellH / 2.0, X + W, Y + CellH / 2.0, Colour, 1.4);
            return true;
        case 0xCD:
            Line(Out, X, Y + CellH / 2.0 - 2, X + W, Y + CellH / 2.0 - 2, Colour, 1.2);
            Line(Out, X, Y + CellH / 2.0 + 2, X + W, Y + CellH / 2.0 + 2, Colour, 1.2);
            return true;
        case 0xDB:
            Rect(Out, X, Y, W, CellH, Colour);
            return true;
        case 0xDC:
            Rect(Out, X, Y + CellH / 2.0, W, CellH / 2.0, Colour);
            return true;
        case 0xDD:
            Rect(Out, X, Y, Half, CellH, Colour);
            return true;
        case 0xDE:
            Rect(Out, X + Half, Y, CellW - Half, CellH, Colour);
            return true;
        case 0xDF:
            Rect(Out, X, Y, W, CellH / 2.0, Colour);
            return true;
        default:
            if (Ch < 0xB3 || Ch > 0xDA) return false;
            LineChar(Out, LineChars[Ch - 0xB3], X, Y, Colour);
            return true;
    }
}

bool Blank(uint8_t Ch) { return Ch == ' ' || Ch == 0 || Ch == 0xFF; }

// Escapes for element content only; quotes pass unescaped, so the result must not go into an
// attribute value.
void AppendEscaped(std::string& Out, uint8_t Ch) {
    switch (Ch) {
        case '&':
            Out += "&amp;";
            return;
        case '<':
            Out += "&lt;";
            return;
        case '>':
            Out += "&gt;";
            return;
        default:
            AppendUtf8(Out, Cp437ToUnicode(Ch));
    }
}

}  // namespace

std::string ScreenToSvg(const TScreenBuffer& Screen, std::string_view Title) {
    const int W = Screen.Width(), H = Screen.Height();
    std::string Out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W * CellW) +
                      "\" height=\"" + std::to_string(H * CellH) + "\" viewBox=\"0 0 " + std::to_string(W * CellW) +
                      " " + std::to_string(H * CellH) + "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, " +
                      "Liberation Mono, monospace\" font-size=\"" + Num(FontSize) + "\">\n<title>";
    // The title is read as code page 437 bytes, like the cells, so a UTF-8 title would come out
    // garbled.
    for (char C : Title) AppendEscaped(Out, uint8_t(C));
    Out += "</title>\n";
    // Backgrounds: one box for each run of a colour along a row.
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W;) {
            const uint8_t B = Screen.At(X, Y).Attr >> 4;
            int End = X + 1;
            while (End < W && (Screen.At(End, Y).Attr >> 4) == B) ++End;
            Rect(Out, X * CellW, Y * CellH, (End - X) * CellW, CellH, Cga[B]);
            X = End;
        }
        Out += "\n";
    }
    // Shapes, then text: a run of one colour along a row, blanks inside it kept.
    for (int Y = 0; Y < H; ++Y) {
        std::string Shapes, Texts;
        for (int X = 0; X < W;) {
            const TCell& C = Screen.At(X, Y);
            if (Blank(C.Ch)) {
                ++X;
                continue;
            }
            // Only the foreground has to match: a change of background inside the run was already
            // painted by the first pass.
            int Run = 1;
            if (Stretches(C.Ch))
                while (X + Run < W && Screen.At(X + Run, Y).Ch == C.Ch &&
                       (Screen.At(X + Run, Y).Attr & 0x0F) == (C.Attr & 0x0F))
                    ++Run;
            if (ShapeChar(Shapes, C.Ch, X * CellW, Y * CellH, Run, Fg(C.Attr))) {
                X += Run;
                continue;
            }
            int End = X + 1, Last = X;  // Last: the run's last character that is drawn as text
            while (End < W) {
                const TCell& N = Screen.At(End, Y);
                if (!Blank(N.Ch)) {
                    // This range is exactly what ShapeChar draws, so the two must change together.
                    // Blanks never get here, whatever their colour, since nothing of them is
                    // drawn.
                    if ((N.Attr & 0x0F) != (C.Attr & 0x0F) || (N.Ch >= 0xB0 && N.Ch <= 0xDF)) break;
                    Last = End;
                }
                ++End;
            }
            // textLength fixes the run to its cells: "AB  C" from column 0 has Last 4 and is 45
            // units wide. Without xml:space the two blanks would collapse into one and shift the
            // letters.
            Texts += "<text x=\"" + std::to_string(X * CellW) + "\" y=\"" + Num(Y * CellH + Baseline) + "\" fill=\"" +
                     Fg(C.Attr) + "\" textLength=\"" + std::to_string((Last - X + 1) * CellW) +
                     "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">";
            for (int I = X; I <= Last; ++I) AppendEscaped(Texts, Blank(Screen.At(I, Y).Ch) ? ' ' : Screen.At(I, Y).Ch);
            Texts += "</text>";
            // Goes on after Last, not at End, so trailing blanks are left to the skip above. Last
            // is at least X, so the loop always advances.
            X = Last + 1;
        }
        Out += Shapes + Texts + "\n";
    }
    Out += "</svg>\n";
    return Out;
}
