// Assembles log file bytes field by field, as the file layout table gives them, so
// tests compare the writer against bytes that did not come from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLogBytes {
    std::vector<uint8_t> B;

    TLogBytes& Byte(uint8_t V) {
        B.push_back(V);
        return *this;
    }
    TLogBytes& Word(uint16_t V) { return Byte(uint8_t(V)).Byte(uint8_t(V >> 8)); }
    TLogBytes& Long(uint32_t V) { return Word(uint16_t(V)).Word(uint16_t(V >> 16)); }
    TLogBytes& Raw(std::string_view S) {
        B.insert(B.end(), S.begin(), S.end());
        return *this;
    }
    // Length byte, the text, zeros up to Width positions.
    TLogBytes& Fixed(std::string_view S, size_t Width) {
        Byte(uint8_t(S.size())).Raw(S);
        B.insert(B.end(), Width - S.size(), 0);
        return *this;
    }
    TLogBytes& Str(std::string_view S) { return Byte(uint8_t(S.size())).Raw(S); }

    // Type word 4600, the signature and the head fields; Root follows.
    TLogBytes& Head(std::string_view LogName, std::string_view Label, std::string_view Drive) {
        Word(4600).Byte(34).Raw("KPLW Disk Catalogue Log, Format 1").Byte(0x1A);
        return Fixed(LogName, 79).Fixed(Label, 12).Fixed(Drive, 2).Long(0);
    }
    TLogBytes& Collection(int16_t Count, int16_t Limit = 30, int16_t Delta = 10) {
        return Word(50).Word(uint16_t(Count)).Word(uint16_t(Limit)).Word(uint16_t(Delta));
    }
    // An item up to its SubDir: type word 4601, name, attr, time, size, note.
    TLogBytes& Item(std::string_view Name, uint8_t Attr, uint32_t Time, uint32_t Size, std::string_view Note = {}) {
        return Word(4601).Fixed(Name, 12).Byte(Attr).Long(Time).Long(Size).Str(Note);
    }
    TLogBytes& None() { return Word(0); }
};
