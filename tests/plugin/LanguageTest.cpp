// The language choice and the translations the layers install.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "foundation/GLngString.h"
#include "foundation/GStringPool.h"
#include "host/Host.h"
#include "platform/System.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "plugin/shell/GIDCSPLayers.h"
#include "plugin/shell/GIDCSPTranslations.h"

namespace {

namespace fs = std::filesystem;
using GIDCSPTranslations::PreferredLanguage;

// Each case sets all four system variables and empties MRV_LANGUAGE, so nothing from an earlier
// case or from the test process's own environment leaks into PreferredLanguage(). An empty value
// counts as unset, as the first cases show.
void SetLocale(const char* language, const char* all, const char* messages, const char* lang) {
    platform::SetEnvironment("LANGUAGE", language);
    platform::SetEnvironment("LC_ALL", all);
    platform::SetEnvironment("LC_MESSAGES", messages);
    platform::SetEnvironment("LANG", lang);
    platform::SetEnvironment("MRV_LANGUAGE", "");
}

// The first non-empty variable wins, in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Its
// language part then picks the code, so es_MX gives esES and fr_CA gives frFR. A name with no
// matching code gives enUS instead of falling through to the next variable.
TEST(LanguageTest, TheFirstVariableSetDecides) {
    struct Case {
        const char *language, *all, *messages, *lang, *expected;
    };
    // Worked cases: "pt_BR:pl:de" in LANGUAGE gives plPL, because the list is read left to right
    // and pt_BR fits no code. LC_ALL=POSIX beats LANG=de_DE and gives enUS. zh_CN fits zhCN but
    // zh_TW does not.
    const Case cases[] = {
        {"", "", "", "de_DE.UTF-8", "deDE"},
        {"", "", "", "es_MX.UTF-8", "esES"},
        {"", "", "", "fr_CA", "frFR"},
        {"", "", "", "it_IT@euro", "itIT"},
        {"", "", "", "nl_BE.UTF-8", "nlNL"},
        {"", "", "", "ja_JP.eucJP", "jaJA"},
        {"", "", "", "pl_PL.UTF-8", "plPL"},
        {"", "", "", "zh_CN.UTF-8", "zhCN"},
        {"", "", "", "zh_TW.UTF-8", "enUS"},
        {"", "", "", "en_GB.UTF-8", "enUS"},
        {"", "", "", "pt_BR.UTF-8", "enUS"},
        {"", "", "", "C.UTF-8", "enUS"},
        {"", "", "", "", "enUS"},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", "frFR"},
        {"", "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "itIT"},
        {"nl", "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "nlNL"},
        {"pt_BR:pl:de", "", "", "en_US.UTF-8", "plPL"},
        {"pt_BR", "", "", "de_DE.UTF-8", "enUS"},  // the variable that is set decides, even when nothing fits
        {"", "POSIX", "", "de_DE.UTF-8", "enUS"},
    };
    // Every case runs in one test, so SetLocale must overwrite every variable each time.
    for (const Case& c : cases) {
        SetLocale(c.language, c.all, c.messages, c.lang);
        EXPECT_EQ(PreferredLanguage(), c.expected)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.all << " LC_MESSAGES=" << c.messages << " LANG=" << c.lang;
    }
}

// The project's own variable decides before the system's: tests choose a language with it.
TEST(LanguageTest, TheProjectsOwnVariableDecidesFirst) {
    // what names the case in the failure output. own is the MRV_LANGUAGE value and lang the LANG
    // value under it.
    struct Case {
        const char *what, *own, *lang, *expected;
    };
    // Both the underscore and the hyphen forms are read, so ja-JP gives jaJA. A script subtag
    // decides Chinese: zh-Hans-CN gives zhCN, while zh-Hant-TW gives enUS.
    const Case cases[] = {
        {"own variable over LANG", "fr_FR", "de_DE.UTF-8", "frFR"},
        {"Windows' form of a name", "ja-JP", "", "jaJA"},
        {"own variable that fits no code", "pt_BR", "de_DE.UTF-8", "enUS"},
        {"traditional Chinese by script", "zh-Hant-TW", "", "enUS"},
        {"simplified Chinese by script", "zh-Hans-CN", "", "zhCN"},
        {"unset: the system's", "", "it_IT.UTF-8", "itIT"},
    };
    for (const Case& c : cases) {
        SetLocale("", "", "", c.lang);
        platform::SetEnvironment("MRV_LANGUAGE", c.own);
        EXPECT_EQ(PreferredLanguage(), c.expected) << c.what;
    }
    // Clears the value, so the last case's choice does not carry into later tests in the same
    // process.
    platform::SetEnvironment("MRV_LANGUAGE", "");
}

// French chosen, the folder holding the French string file but no French Qt translation.
TEST(LanguageTest, FrenchMessagesFromTheStringFileWhileQtTextsStayEnglish) {
    mrvtest::QtApp();
    host::Host host(host::Host::Options{});
    const GPathName plugins = mrvtest::TestFolder().Child("plugins");
    const GPathName strings = plugins.Child("Resources").Child("Strings");
    // The string folder is Resources/Strings beside the plug-in file given to SetPlugInFile, so
    // the copies must land there.
    fs::create_directories(mrvtest::NativePath(strings));
    fs::copy_file(MRV_TRANSLATIONS_DIR "/CSP_frFR.pref", mrvtest::NativePath(strings.Child("CSP_frFR.pref")));
    // A file for another language and a file that is not a string file at all: neither disturbs.
    fs::copy_file(MRV_TRANSLATIONS_DIR "/CSP_deDE.pref", mrvtest::NativePath(strings.Child("CSP_deDE.pref")));
    // This file cannot be parsed as a preference document, yet the French texts below still load.
    mrvtest::WriteFile(strings.Child("CSP_broken.pref"), "not a preference document");
    // Must come before the layers are built, because their start takes the string folder from this
    // path.
    GIDCSPLayers::SetPlugInFile(plugins.Child("Plugin.so"));
    platform::SetEnvironment("MRV_LANGUAGE", "fr_FR");
    {
        // The scope matters: the layers' stop at the closing brace is what the language check
        // after it relies on.
        GIDCSPLayers layers;
        EXPECT_EQ(GIDCSPTranslations::CurrentLanguage(), "frFR");
        // No French Qt translation was installed, so QCoreApplication::translate hands back its
        // source text unchanged.
        EXPECT_FALSE(GIDCSPTranslations::HasTranslator());
        EXPECT_EQ(QCoreApplication::translate("QObject", "&Export to Connector..."), QStringLiteral("&Export to Connector..."));
        EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kExportToConnectorError),
                  GString(u"Erreur d'exportation vers Connector"));
        // kPluginError carries a %1 slot, and AddStringID fills it with the French text of the
        // added key.
        GLngString text(GIDCSPMessageKeys::kPluginError);
        text.AddStringID(GIDCSPMessageKeys::kUnableToExecutePDFExport);
        EXPECT_EQ(text.GetReadableString().ToUtf8(),
                  "Erreur du module externe : Impossible d'exécuter la commande Exportation PDF");
        EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kPagesKey), GString(u"Pages"));
    }
    // Once the layers have stopped, the pool's language is enUS again rather than the frFR chosen
    // while they ran.
    EXPECT_EQ(GStringPool::GetLanguage(), GString(u"enUS"));
}

TEST(LanguageTest, AKeyTheLanguageLacksShowsTheEnglishText) {
    mrvtest::QtApp();
    host::Host host(host::Host::Options{});
    const GPathName plugins = mrvtest::TestFolder().Child("plugins");
    const GPathName strings = plugins.Child("Resources").Child("Strings");
    fs::create_directories(mrvtest::NativePath(strings));
    // A German file of one text only, in UTF-8 this time.
    mrvtest::WriteFile(strings.Child("CSPShort.pref"),
                       "\xEF\xBB\xBF#BEGINPREFS\r\n\r\n\"deDE\"\r\n#BEGINDICT\r\n\"0x1CAADF6\" \"Das Buch ist leer oder "
                       "ung\xC3\xBCltig.\"\r\n\"30060023\" \"Kein aktuelles Buch.\"\r\n\"0xZZ\" \"x\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    GIDCSPLayers::SetPlugInFile(plugins.Child("Plugin.so"));
    platform::SetEnvironment("MRV_LANGUAGE", "de_DE");
    // No inner scope here: the layers stop when the test body ends.
    GIDCSPLayers layers;
    EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kBookEmptyOrInvalid).ToUtf8(), "Das Buch ist leer oder ungültig.");
    EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kNoCurrentBook).ToUtf8(), "Kein aktuelles Buch.");
    // German lacks this key, so the English text shows for it while the other keys stay German.
    EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kNoCurrentDocument).ToUtf8(), "No current document");
}

// Every language the plug-in ships has every message text, in its own words where English would not do.
TEST(LanguageTest, EveryShippedStringFileHasEveryMessage) {
    const GPathName shipped = GPathName::FromUtf8(MRV_TRANSLATIONS_DIR);
    // The total that ReadStringFiles returns is checked before any lookup, so a missing or short
    // shipped file fails here first.
    ASSERT_EQ(GIDCSPTranslations::ReadStringFiles(shipped), 8 * 28);
    // The index starts at 1, so the first entry of Languages() is not checked by this loop.
    for (int i = 1; i < GIDCSPTranslations::kLanguageCount; ++i) {
        GStringPool::SetLanguage(GString::FromAscii(GIDCSPTranslations::Languages()[i]));
        // Every key up to kLastKey must give some text in each language, whether its own or
        // through fallback.
        for (GStringKey key = 0x1CAADE0; key <= GIDCSPMessageKeys::kLastKey; ++key) {
            SCOPED_TRACE(GIDCSPTranslations::Languages()[i]);
            EXPECT_FALSE(GStringPool::GetString(key).IsEmpty()) << std::hex << key;
        }
        // The plug-in error frame must differ from the English one in every language, so a file
        // that merely copies the English text fails here.
        EXPECT_NE(GStringPool::GetString(GIDCSPMessageKeys::kPluginError), GString(u"Plug-in Error: %1"));
    }
}

}  // namespace
