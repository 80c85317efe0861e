// The language on Windows: the user's preferred UI language, never the POSIX variables.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/Language.h"
#include "platform/System.h"

namespace {

// The code of the user's first UI language, asked of the system here.
std::string SystemsCode() {
    // The first call passes no buffer and only asks for the size, in wide units with the
    // terminators counted.
    ULONG count = 0, size = 0;
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
    std::wstring names(size, L'\0');
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
    // The buffer holds NUL-separated names, so building a string from `c_str` stops at the first
    // name, the user's first language; the cast relies on `wchar_t` being 16 bits on Windows.
    const std::u16string first(reinterpret_cast<const char16_t*>(names.c_str()));
    const std::string code = platform::LanguageOfLocale(GString(first).ToUtf8());
    // "enUS" is the code expected when the first language maps to none.
    return code.empty() ? "enUS" : code;
}

// With MRV_LANGUAGE empty, LANG and LANGUAGE are ignored; set, it wins in both the hyphen and the
// underscore form.
TEST(WindowsLanguage, TheUsersUILanguageDecidesAndThePosixVariablesDoNot) {
    const std::string expected = SystemsCode();
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char *what, *own, *lang, *expected;
    };
    const Case cases[] = {
        {"LANG is no Windows setting", "", "de_DE.UTF-8", expected.c_str()},
        {"LANGUAGE neither", "", "pl_PL.UTF-8", expected.c_str()},
        {"the project's own variable decides first", "fr-FR", "de_DE.UTF-8", "frFR"},
        {"in either form", "nl_NL", "", "nlNL"},
    };
    for (const Case& c : cases) {
        platform::SetEnvironment("LANG", c.lang);
        platform::SetEnvironment("LANGUAGE", c.lang);
        platform::SetEnvironment("MRV_LANGUAGE", c.own);
        EXPECT_EQ(platform::PreferredLanguage(), c.expected) << c.what;
    }
    // Cleared so later tests see the system's language again.
    platform::SetEnvironment("MRV_LANGUAGE", "");
}

}  // namespace
