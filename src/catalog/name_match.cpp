/*
 * Compares a name with a wildcard mask in one forward pass that never backtracks, and upcases text
 * in place one byte at a time.
 */
#include "catalog/name_match.h"

#include <cstdint>

#include "host/dos_names.h"

bool MatchMask(std::string_view Name, std::string_view Mask) {
    size_t I = 0, J = 0;
    while (I < Mask.size()) {
        switch (Mask[I]) {
            case '*':
                while (I < Mask.size() && Mask[I] != '.') ++I;
                while (J < Name.size() && Name[J] != '.') ++J;
                break;
            case '?':
                ++I;
                if (J < Name.size()) ++J;
                break;
            case '.':
                if (J < Name.size()) {
                    if (Name[J] != '.') return false;
                    ++J;
                }
                ++I;
                break;
            default:
                if (J >= Name.size() || Name[J] != Mask[I]) return false;
                ++I;
                ++J;
        }
    }
    // Name characters left over when the mask runs out fail the match: A.TXT against mask A stops
    // with J at 1 of 5.
    return J >= Name.size();
}

void UpcaseText(std::string& Text) {
    for (char& C : Text) C = char(DosUpcase(uint8_t(C)));
}
