// Name matching of the catalogue query, also used on its own by the search across logs.
#pragma once

#include <string>
#include <string_view>

// True when Name fits the wildcard Mask: "*" passes over the rest of the part it stands
// in (up to the next "." or the end, in mask and name alike), "?" takes any one
// character or nothing at the end of the name, "." of the mask takes a "." of the name
// or its end. Bytes compare exactly, so case matters. An empty mask fits no name.
bool MatchMask(std::string_view Name, std::string_view Mask);

// Turns the small letters into capitals in place by the DOS case table of code page 437
// (host/dos_names.h: a..z, and the accented letters whose capitals it has, so é becomes
// É as in a scanned name); every other byte stays.
void UpcaseText(std::string& Text);
