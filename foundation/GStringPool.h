#pragma once

#include <cstdint>

#include "GString.h"

// A text key: a number in some component's key range.
using GStringKey = std::uint32_t;

// The process-wide pool of texts by key and language. A lookup answers the text of the
// current language, else the English ("enUS") one, else the empty text. Used from one thread.
class GStringPool {
public:
    // The text of the key in the current language.
    static GString GetString(GStringKey key);
    // Whether any language knows the key.
    static bool HasString(GStringKey key);

    // The language that lookups try first, as a code such as "enUS" or "frFR".
    static void SetLanguage(const GString& language);
    static const GString& GetLanguage();

    // Adds (or replaces) the text of the key for the language.
    static void AddString(const GString& language, GStringKey key, const GString& text);
    // Forgets every text and goes back to English.
    static void Clear();
};
