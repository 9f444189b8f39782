#pragma once
// DOS short names: which names are valid 8.3 names, DOS upper case, and the short
// aliases that host names get by the FAT basis-name and numeric-tail rules.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The DOS upper case of a code-page byte: a-z, and the accented lower-case letters
// whose capitals code page 437 has.
uint8_t DosUpcase(uint8_t Byte);
std::string DosUpcase(std::string_view Text);
bool IsDosLower(uint8_t Byte);

// A character that may stand in a short name as it stands (upper case; bytes 0x80
// and above count as valid).
bool IsShortNameChar(uint8_t Byte);
// "NAME.EXT": 1 to 8 valid characters, optionally a dot and 1 to 3 valid characters.
// Case matters: a lower-case letter makes the name invalid.
bool IsValidShortName(std::string_view Name);

// Short names for the entries of one directory. HostNames are the host (UTF-8) names
// in byte order, without "." and "..". Result i is the alias of name i: the name
// itself when it is a valid 8.3 name; its upper case when only case keeps it from
// being one and no other entry has that name; else the basis name with the first free
// numeric tail ("MYDOCU~1", "README~1.TXT"), tails counted in the order of the names.
// An empty result means no tail was free (the entry is then left out).
std::vector<std::string> AssignShortNames(std::span<const std::string_view> HostNames);
std::vector<std::string> AssignShortNames(const std::vector<std::string>& HostNames);

// The basis name of a host name by the FAT rules, and whether the conversion lost
// anything (a character without a short form); Primary without dot, Ext may be empty.
struct TBasisName {
    std::string Primary;
    std::string Ext;
    bool Lossy = false;
};
TBasisName MakeBasisName(std::string_view HostName);
