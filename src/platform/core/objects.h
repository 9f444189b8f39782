// The root of the framework's classes and the two geometry types every view uses.
#pragma once

#include <algorithm>

// Base of every framework object: owners destroy what they hold through this.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;

    // Spelt out so TPoint(X, Y) works with every compiler, not only those that build
    // aggregates from parentheses.
    constexpr TPoint() = default;
    constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}

    friend bool operator==(const TPoint&, const TPoint&) = default;
    TPoint& operator+=(const TPoint& P) {
        X += P.X;
        Y += P.Y;
        return *this;
    }
    TPoint& operator-=(const TPoint& P) {
        X -= P.X;
        Y -= P.Y;
        return *this;
    }
    friend TPoint operator+(TPoint L, const TPoint& R) { return L += R; }
    friend TPoint operator-(TPoint L, const TPoint& R) { return L -= R; }
};

// A rectangle of cells: A is the top-left corner (inside), B the bottom-right (outside).
struct TRect {
    TPoint A;
    TPoint B;

    TRect() = default;
    TRect(int AX, int AY, int BX, int BY) : A{AX, AY}, B{BX, BY} {}
    TRect(TPoint P1, TPoint P2) : A(P1), B(P2) {}

    void Assign(int AX, int AY, int BX, int BY) {
        A = {AX, AY};
        B = {BX, BY};
    }
    void Move(int DX, int DY) {
        A.X += DX;
        A.Y += DY;
        B.X += DX;
        B.Y += DY;
    }
    void Grow(int DX, int DY) {
        A.X -= DX;
        A.Y -= DY;
        B.X += DX;
        B.Y += DY;
    }

    // Keeps only the part shared with R; the result may be empty.
    void Intersect(const TRect& R) {
        A.X = std::max(A.X, R.A.X);
        A.Y = std::max(A.Y, R.A.Y);
        B.X = std::min(B.X, R.B.X);
        B.Y = std::min(B.Y, R.B.Y);
    }
    // Grows to the smallest rectangle holding both.
    void Union(const TRect& R) {
        A.X = std::min(A.X, R.A.X);
        A.Y = std::min(A.Y, R.A.Y);
        B.X = std::max(B.X, R.B.X);
        B.Y = std::max(B.Y, R.B.Y);
    }
    bool Contains(TPoint P) const { return P.X >= A.X && P.X < B.X && P.Y >= A.Y && P.Y < B.Y; }
    bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    int Width() const { return B.X - A.X; }
    int Height() const { return B.Y - A.Y; }

    friend bool operator==(const TRect&, const TRect&) = default;
};
