// The name test of the search, prepared once per search: exactly MatchMask(Name, Mask)
// (catalog/name_match.h), with a short way for the commonest mask, "*." and a plain
// extension (no "*", "?" or "."): such a mask fits a name exactly when the name's first
// "." is followed by that extension and nothing else.
#pragma once

#include <string>
#include <string_view>

class TNameFilter {
public:
    explicit TNameFilter(std::string_view AMask);
    bool Fits(std::string_view Name) const {
        if (!PlainExt) return FitsMask(Name);
        // "*" runs to the name's first "."; the mask's "." takes it, the extension must
        // follow to the end. Names are short: plain loops beat library calls here.
        const size_t N = Ext.size();
        if (Name.size() < N + 1) return false;
        const size_t Dot = Name.size() - N - 1;
        if (Name[Dot] != '.') return false;
        for (size_t I = 0; I < N; ++I)
            if (Name[Dot + 1 + I] != Ext[I]) return false;
        for (size_t I = 0; I < Dot; ++I)
            if (Name[I] == '.') return false;
        return true;
    }

private:
    bool FitsMask(std::string_view Name) const;
    std::string Mask;
    std::string Ext;  // the plain extension of a "*.EXT" mask
    bool PlainExt = false;
};
