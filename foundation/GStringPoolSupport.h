#pragma once

#include <cstddef>
#include <cstdint>

#include "GStringPool.h"

// One entry of a component's message table: a key and its text in 8-bit form.
struct GStringPoolEntry {
    GStringKey key;
    const char* text;
};

// Fills the string pool from message tables.
namespace GStringPoolSupport {

// Adds `count` entries for the language, their texts decoded from the named encoding:
// "WinAnsiEncoding" (Windows-1252, the system's 8-bit code page) or "UTF8". An encoding
// it does not know reads as WinAnsiEncoding. Answers the number of entries added.
std::size_t AddStringPoolData(const char* language, const char* encoding, const GStringPoolEntry* table,
                              std::size_t count);

}  // namespace GStringPoolSupport
