#pragma once
// DOS short names: which names are valid 8.3 names, DOS upper case, and the short
// aliases that host names get by the FAT basis-name and numeric-tail rules.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The DOS upper case of a code-page byte: a-z, and the accented lower-case letters
// whose capitals code page 437 has. DosLowcase is the way back: A-Z and those
// capitals; every other byte stays (the accented small letters without a capital in
// the code page, such as a grave, stay small).
uint8_t DosUpcase(uint8_t Byte);
std::string DosUpcase(std::string_view Text);
uint8_t DosLowcase(uint8_t Byte);
std::string DosLowcase(std::string_view Text);
bool IsDosLower(uint8_t Byte);

// A character that may stand in a short name as it stands (upper case; bytes 0x80
// and above count as valid).
bool IsShortNameChar(uint8_t Byte);
// "NAME.EXT": 1 to 8 valid characters, optionally a dot and 1 to 3 valid characters.
// Case matters: a lower-case letter makes the name invalid.
bool IsValidShortName(std::string_view Name);

// A short name held in place: at most 12 characters, no allocation.
struct TShortName {
    std::array<char, 12> Text{};
    uint8_t Length = 0;  // 0: no name
    std::string_view View() const { return {Text.data(), Length}; }
};

// Short names for the entries of one directory. HostNames are the host (UTF-8) names
// in byte order, without "." and "..". Alias i is the short name of name i: the name
// itself when it is a valid 8.3 name; its upper case when only case keeps it from
// being one and no other entry has that name; else the basis name with the first free
// numeric tail ("MYDOCU~1", "README~1.TXT"), tails counted in the order of the names.
// The basis name keeps only the last period of a long name, as Windows, the Linux vfat
// driver and mtools do ("a.b.c.txt" gives ABC~1.TXT). An empty alias means no tail was
// free (the entry is then left out).
//
// A namer keeps its tables from one directory to the next, so naming many directories
// allocates only while the largest of them grows them; one namer per thread.
class TShortNamer {
public:
    void Assign(std::span<const std::string_view> HostNames, std::span<TShortName> Aliases);

private:
    struct TTailSlot {
        std::array<char, 10> Key{};  // the first 6 characters of the primary name, ".", the extension
        uint8_t Length = 0;          // 0: a free slot
        uint32_t Next = 1;
    };
    bool InsertTaken(std::string_view Name);
    uint32_t& TailCounter(std::string_view Key);

    std::vector<std::string_view> Taken;  // open addressing; views of the aliases given
    size_t TakenCount = 0;
    std::vector<TTailSlot> Tails;  // open addressing
    size_t TailCount = 0;
    std::vector<uint8_t> Kind;
};

// The same, one string per name (tests and single directories).
std::vector<std::string> AssignShortNames(std::span<const std::string_view> HostNames);
std::vector<std::string> AssignShortNames(const std::vector<std::string>& HostNames);
