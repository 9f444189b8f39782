// How the record formats of beltrix-log write a text so that a reader gets it back
// whole, whatever bytes it holds. Texts arrive as the host has them: UTF-8, or any
// bytes at all (a real name on Linux need not be UTF-8). Texts of a log, in code page
// 437, are converted to UTF-8 first (Cp437ToUtf8), which gives no byte below 0x20
// but 0x00.
//
// One escape serves where a text cannot stand as it is: "%HH", the byte HH in two
// upper-case hex digits. A reader turns every "%HH" back into its byte and leaves
// every other "%" alone, so a "%" is escaped only where two hex digits follow it
// ("100%.TXT" stays as it is, "A%41" becomes "A%2541").
//  - TSV: every byte below 0x20, 0x7F, "%HH", and each byte that is not part of a
//    well-formed UTF-8 character; fields cannot then hold a tab or a line end.
//  - Paths, in every format: the name of each path component as TSV escapes a text in
//    TSV, and in CSV and JSON only its "\" and "%HH", so that a "\" of the path is
//    always the one between two names.
//  - CSV (RFC 4180): a field that holds a comma, a double quote, CR or LF is put in
//    double quotes with each double quote doubled; every other byte stands as it is.
//  - JSON: the escapes of JSON for the double quote, the backslash and the bytes below
//    0x20; a byte that is not part of a well-formed UTF-8 character becomes \uDCHH
//    (HH the byte: the lone surrogates of Python's "surrogateescape").
#pragma once

#include <string>
#include <string_view>

void AppendTsvText(std::string& Out, std::string_view Text);
// The name of one path component: Tsv escapes as AppendTsvText does, and "\" too.
void AppendPathName(std::string& Out, std::string_view Name, bool Tsv);
void AppendCsvField(std::string& Out, std::string_view Text);
// The text in double quotes.
void AppendJsonString(std::string& Out, std::string_view Text);
