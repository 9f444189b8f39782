// How long carrying the notes of an old catalogue over to a new one takes when a disk
// is catalogued again (the step Log Disk and beltrix-log scan --force add before the
// log is replaced): two catalogues of ENTRIES entries of the same shape, NOTES of the
// old one's entries spread over the tree with a note, and, for the orphans, a tenth of
// the noted entries gone from the new one's names. Then the same with real names in
// both (every name in lower case, every tenth a long one), matched by real path.
//
//   bench_note_carry_over [ENTRIES] [NOTES]   (default 1,000,000 entries, 1000 notes)
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/note_carry_over.h"
#include "catalog_bench_util.h"

namespace {

// Every entry of the catalogue, in catalogue order.
void Entries(const TEntryCollection* C, std::vector<const TLogEntry*>& Out) {
    if (!C) return;
    for (const TLogEntry& E : *C) {
        Out.push_back(&E);
        Entries(E.SubDir, Out);
    }
}

// Real names for every entry, given in catalogue order, as a scan of a Linux disk
// records them.
void GiveRealNames(TDiskLog& D, const std::vector<const TLogEntry*>& InOrder) {
    for (uint32_t Place = 0; Place < InOrder.size(); ++Place) {
        const std::string_view Short = InOrder[Place]->Name.Text();
        std::string Real(Short);
        for (char& C : Real) C = char(std::tolower(static_cast<unsigned char>(C)));
        if (Place % 10 == 3) Real = "a longer name of " + Real;
        D.RealNames.Record(Place, Short, Real, 0);
    }
}

}  // namespace

int main(int Argc, char** Argv) {
    const long Total = Argc > 1 ? std::atol(Argv[1]) : 1'000'000;
    const long Notes = Argc > 2 ? std::atol(Argv[2]) : 1000;
    RegisterCatalogTypes();

    for (const bool Names : {false, true})
        for (const long Noted : {0L, Notes}) {
            TDiskLog Old, New;
            catbench::BuildCatalogue(Old, Total);
            catbench::BuildCatalogue(New, Total);
            std::vector<const TLogEntry*> OldEntries, NewEntries;
            Entries(Old.Root, OldEntries);
            Entries(New.Root, NewEntries);
            const size_t Step = Noted > 0 ? std::max<size_t>(1, OldEntries.size() / size_t(Noted)) : 0;
            long Gone = 0;
            for (size_t I = 0; Step && I < OldEntries.size(); I += Step) {
                Old.SetNote(*OldEntries[I], "box 3, shelf 2: the scans of the 1994 tax papers");
                // Every tenth noted file is renamed in the new catalogue.
                if ((I / Step) % 10 == 9 && !(NewEntries[I]->Attr & 0x10)) {
                    const_cast<TLogEntry*>(NewEntries[I])->Name.Assign("RENAMED.DAT");
                    ++Gone;
                }
            }
            if (Names) {
                GiveRealNames(Old, OldEntries);
                GiveRealNames(New, NewEntries);
            }
            TNoteCarry Carry;
            const double S = catbench::Seconds([&] { Carry = CarryNotesOver(Old, New); });
            std::printf("%ld entries, %zu notes%s: carried %d, orphans %zu (%ld renamed) in %.1f ms\n",
                        long(OldEntries.size()), Step ? (OldEntries.size() + Step - 1) / Step : 0,
                        Names ? ", real names" : "", Carry.Carried, Carry.Orphans.size(), Gone, S * 1000);
        }
    return 0;
}
