/*
 * OpenLevels counts the directories now open, and the scratch list of the innermost takes what Add
 * brings. EndDirectory moves that list into the arena and hangs it on the last entry one level up,
 * so a directory's entry must be added before its BeginDirectory.
 */
#include "catalog/catalog_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/collections.h"

bool TCatalogBuilder::BeginDirectory() {
    if (OpenLevels >= MaxDepth) return false;
    // Without an entry above, EndDirectory would have nothing to attach the collection to.
    if (OpenLevels > 0 && Levels[OpenLevels - 1].empty()) return false;
    if (int(Levels.size()) == OpenLevels) Levels.emplace_back();
    Levels[OpenLevels].clear();
    ++OpenLevels;
    return true;
}

bool TCatalogBuilder::Full() const {
    return OpenLevels > 0 && Levels[OpenLevels - 1].size() >= size_t(MaxCollectionSize);
}

bool TCatalogBuilder::Add(const TLogEntry& Entry, std::string_view Note) {
    if (OpenLevels == 0 || Full()) return false;
    auto& Level = Levels[OpenLevels - 1];
    Level.push_back(Entry);
    TLogEntry& Added = Level.back();
    // Pointers from the caller's entry are dropped: EndDirectory sets SubDir, and the note is
    // copied into the arena below.
    Added.SubDir = nullptr;
    Added.NoteText = nullptr;
    if (!Note.empty()) {
        const size_t Len = std::min<size_t>(Note.size(), 255);
        auto* Text = static_cast<uint8_t*>(Arena.Allocate(Len + 1, 1));
        Text[0] = uint8_t(Len);
        std::memcpy(Text + 1, Note.data(), Len);
        Added.NoteText = Text;
    }
    return true;
}

const TEntryCollection* TCatalogBuilder::EndDirectory() {
    if (OpenLevels == 0) return nullptr;
    auto& Level = Levels[OpenLevels - 1];
    const TEntryCollection* Result = nullptr;
    if (!Level.empty()) {
        const int Count = int(Level.size());
        auto* Items = static_cast<TLogEntry*>(Arena.Allocate(Level.size() * sizeof(TLogEntry), alignof(TLogEntry)));
        std::uninitialized_copy(Level.begin(), Level.end(), Items);
        Result =
            Arena.New<TEntryCollection>(Items, Count, TEntryCollection::GrownLimit(Count), TEntryCollection::GrowBy);
    }
    Level.clear();
    --OpenLevels;
    // An empty directory leaves a null SubDir here.
    if (OpenLevels > 0) Levels[OpenLevels - 1].back().SubDir = Result;
    return Result;
}

// With four levels open and ToDepth 2, levels four and three are emptied and the last entry of
// level two goes. Arena memory already used for them stays taken until the arena goes.
void TCatalogBuilder::AbandonLast(int ToDepth) {
    while (OpenLevels > ToDepth) Levels[--OpenLevels].clear();
    if (OpenLevels > 0 && !Levels[OpenLevels - 1].empty()) Levels[OpenLevels - 1].pop_back();
}
