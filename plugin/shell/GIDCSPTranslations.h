#pragma once

#include <string>
#include <string_view>

#include "foundation/GPathName.h"

// The plug-in's languages: the choice of one, the message texts of the string files and the
// Qt translation of the user interface.
namespace GIDCSPTranslations {

// The nine codes the plug-in knows, in its order: "enUS", "deDE", "esES", "frFR", "itIT",
// "nlNL", "jaJA", "plPL", "zhCN".
const char* const* Languages();
constexpr int kLanguageCount = 9;

// The code of one locale name such as "de_DE.UTF-8", "fr" or "zh_CN"; empty when none fits.
std::string LanguageOfLocale(std::string_view locale);
// The language the system prefers (platform::PreferredLanguage): MRV_LANGUAGE first, then on
// POSIX systems the first of LANGUAGE (a list), LC_ALL, LC_MESSAGES and LANG that is set, on
// Windows the user's preferred UI language; "enUS" when that fits no code.
std::string PreferredLanguage();

// Reads every file of the folder whose name begins with "CSP" into the string pool: each is
// a preference document whose groups are language codes and whose keys are message keys
// ("0x1CAADE5" or decimal) with their texts. Unreadable files and foreign groups or keys are
// skipped. Answers the number of texts added.
int ReadStringFiles(const GPathName& folder);

// Counted: the first start chooses the language, reads the folder's string files, makes the
// language current and, when the folder holds "Plugin_" + code + ".qm", installs one Qt
// translator with it. The last stop removes and deletes that translator.
void Start(const GPathName& folder);
void Stop();
// The language chosen by the running start; empty when stopped.
const std::string& CurrentLanguage();
// Whether a Qt translator is installed now.
bool HasTranslator();

}  // namespace GIDCSPTranslations
