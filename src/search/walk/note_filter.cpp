#include "search/walk/note_filter.h"

#include "host/dos_names.h"

bool TNoteFilter::Fits(std::string_view Note) const {
    if (Needle.size() > Note.size()) return false;
    // Notes are rare and at most 255 characters: a plain scan is enough.
    for (size_t At = 0; At + Needle.size() <= Note.size(); ++At) {
        size_t I = 0;
        while (I < Needle.size() && DosUpcase(uint8_t(Note[At + I])) == uint8_t(Needle[I])) ++I;
        if (I == Needle.size()) return true;
    }
    return false;
}
