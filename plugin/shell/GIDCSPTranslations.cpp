/*
 * Loads the plug-in's message texts and its Qt translation for one language. Starts and stops are
 * counted in a process-wide State. The first start picks the preferred language, reads the CSP
 * string files into GStringPool, sets the pool's language and installs a Qt translator when a
 * matching .qm file exists. The last Stop removes the translator and sets the pool back to enUS.
 * ReadStringFiles keeps only groups named by a known language code and keys that ParseKey accepts.
 */
#include "plugin/shell/GIDCSPTranslations.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/GException.h"
#include "foundation/GStringPool.h"
#include "platform/File.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "prefs/GPrefTextFormat.h"

namespace {

// Read once at static initialisation; kLanguageCount is taken as its length.
const char* const* const kLanguages = platform::LanguageCodes();

struct State {
    int starts = 0;
    std::string language;
    // Owned here while installed; null when none is loaded.
    QTranslator* translator = nullptr;
};

State& TheState() {
    static State state;
    return state;
}

// Linear, exact and case-sensitive match against the kLanguageCount codes.
bool IsLanguage(const std::string& code) {
    return std::find_if(kLanguages, kLanguages + GIDCSPTranslations::kLanguageCount,
                        [&](const char* l) { return code == l; }) != kLanguages + GIDCSPTranslations::kLanguageCount;
}

// "0x1CAADE5" or "30060005"; false for anything else.
bool ParseKey(const std::string& text, GStringKey& key) {
    if (text.empty()) return false;
    // A bare "0x" is too short to count as hex, so it takes the decimal branch and fails on 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Ten digits bound the input to strtoull. Example: 4294967296 passes this length test but
    // fails the range test below.
    if (digits.empty() || digits.size() > 10) return false;
    for (char c : digits) {
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    }
    // Only digits reach this call, so no end pointer is needed.
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (value > 0xFFFFFFFFull) return false;
    key = GStringKey(value);
    return true;
}

}  // namespace

namespace GIDCSPTranslations {

const char* const* Languages() { return kLanguages; }

std::string LanguageOfLocale(std::string_view locale) { return platform::LanguageOfLocale(locale); }

std::string PreferredLanguage() { return platform::PreferredLanguage(); }

int ReadStringFiles(const GPathName& folder) {
    int added = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(std::filesystem::u8path(platform::PathToBytes(folder.GetNativeString())),
                                           error);
    // A missing or unlistable folder adds nothing.
    if (error) return 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        // An error while advancing ends the scan and keeps the texts added so far.
        if (error) break;
        const std::string name = it->path().filename().u8string();
        // rfind at position 0 tests whether the name starts with "CSP".
        if (name.rfind("CSP", 0) != 0) continue;
        GBuffer bytes;
        try {
            bytes = platform::ReadWholeFile(folder.Child(platform::PathFromBytes(name)));
        } catch (const GException&) {
            continue;  // not a regular file, or unreadable: its texts stay English
        }
        GPrefDictionary document;
        GPrefTextFormat::ReadDocument(bytes.Bytes(), nullptr, document);
        for (const auto& [group, entries] : document) {
            if (!IsLanguage(group.Bytes())) continue;
            const GString language = GString::FromAscii(group.Bytes());
            for (const auto& [keyText, text] : entries) {
                GStringKey key = 0;
                if (!ParseKey(keyText.Bytes(), key)) continue;
                GStringPool::AddString(language, key, text);
                ++added;
            }
        }
    }
    return added;
}

void Start(const GPathName& folder) {
    State& s = TheState();
    if (s.starts++ > 0) return;
    s.language = PreferredLanguage();
    ReadStringFiles(folder);
    GStringPool::SetLanguage(GString::FromAscii(s.language));
    // Example: language deDE looks for Plugin_deDE.qm in the same folder.
    const GPathName file = folder.Child("Plugin_" + s.language + ".qm");
    // Without a QCoreApplication no translator is installed, but the string pool still gets the
    // language.
    if (QCoreApplication::instance() && platform::FileExists(file)) {
        auto* translator = new QTranslator;
        if (translator->load(QString::fromStdString(file.ToUtf8()))) {
            QCoreApplication::installTranslator(translator);
            s.translator = translator;
        } else {
            // A file that fails to load is dropped and HasTranslator stays false.
            delete translator;
        }
    }
}

void Stop() {
    State& s = TheState();
    if (s.starts == 0 || --s.starts > 0) return;
    if (s.translator) {
        QCoreApplication::removeTranslator(s.translator);
        delete s.translator;
        s.translator = nullptr;
    }
    // The pool goes back to enUS, not to whatever language it had before Start.
    GStringPool::SetLanguage(GString::FromAscii("enUS"));
    // Cleared so that CurrentLanguage reads empty once stopped.
    s.language.clear();
}

const std::string& CurrentLanguage() { return TheState().language; }

bool HasTranslator() { return TheState().translator != nullptr; }

}  // namespace GIDCSPTranslations
