#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "platform/System.h"

namespace platform {

// The nine codes the plug-in knows, in its order.
constexpr int kLanguageCount = 9;
inline const char* const* LanguageCodes() {
    static const char* const codes[kLanguageCount] = {"enUS", "deDE", "esES", "frFR", "itIT",
                                                      "nlNL", "jaJA", "plPL", "zhCN"};
    return codes;
}

// The code of one locale name such as "de_DE.UTF-8", "fr", "zh_CN" or Windows' "de-DE";
// empty when none fits.
inline std::string LanguageOfLocale(std::string_view locale) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t separator = locale.find_first_of("_-");
    const std::string language = lower(locale.substr(0, separator));
    const std::string rest = separator == std::string_view::npos ? "" : lower(locale.substr(separator + 1));
    if (language == "zh") {
        // Traditional Chinese readers are better served by English than by simplified characters
        // (Windows names the script: "zh-Hant-TW").
        if (rest == "tw" || rest == "hk" || rest == "mo" || rest.rfind("hant", 0) == 0) return {};
        return "zhCN";
    }
    // A code starts with its language.
    for (int i = 0; i < kLanguageCount; ++i) {
        if (lower(std::string_view(LanguageCodes()[i], 2)) == language) return LanguageCodes()[i];
    }
    return {};
}

// The language the user prefers, as one of the nine codes; "enUS" when none fits. The
// project's own MRV_LANGUAGE (a locale name, for tests and trials) decides first; then, on
// POSIX systems, the first of LANGUAGE (a list: its first entry that fits), LC_ALL,
// LC_MESSAGES and LANG that is set, and on Windows the user's preferred UI languages.
std::string PreferredLanguage();

// MRV_LANGUAGE's code ("enUS" for a name that fits none), or empty when it is not set.
inline std::string LanguageFromOwnVariable() {
    const std::string value = GetEnvironment("MRV_LANGUAGE");
    if (value.empty()) return {};
    const std::string code = LanguageOfLocale(value);
    return code.empty() ? "enUS" : code;
}

}  // namespace platform
