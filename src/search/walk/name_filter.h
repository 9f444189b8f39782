// The name test of the search, prepared once per search: exactly MatchMask(Name, Mask)
// (catalog/name_match.h), with short ways for the commonest masks: "*." and a plain
// extension (no "*", "?" or "."), which fits a name exactly when the name's first "."
// is followed by that extension and nothing else; and "*.*", which fits every name with
// at most one ".".
#pragma once

#include <string>
#include <string_view>

class TNameFilter {
public:
    explicit TNameFilter(std::string_view AMask);
    bool Fits(std::string_view Name) const {
        if (AnyName) {
            int Dots = 0;
            for (const char C : Name) Dots += C == '.';
            return Dots <= 1;
        }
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
    bool AnyName = false;  // "*.*"
};
