/*
 * Tests the string pool, which maps numeric keys to texts per language, and GLngString, which
 * fills %n placeholders from its parameters. It also tests unit conversion and the replaceable
 * user-message service. Before each pool test the fixture clears the pool and loads kTable as enUS
 * with WinAnsiEncoding, so every test starts from the same four entries.
 */
#include <gtest/gtest.h>

#include "foundation/GLngString.h"
#include "foundation/GStringPoolSupport.h"
#include "foundation/GUnitSupport.h"
#include "foundation/GUserMessage.h"

namespace {

GString U(const char* utf8) { return GString::FromUtf8(utf8); }

// Key 102 holds Windows-1252 bytes that the pool decodes because the table is added as
// WinAnsiEncoding. Key 103 places its parameters out of order and leaves %3 without one.
const GStringPoolEntry kTable[] = {
    {100, "Plug-in Error: %1"},
    {101, "Unable to execute PDF Export command"},
    {102, "Price \x80 5 \x93quoted\x94"},  // Windows-1252 bytes
    {103, "%2 before %1, %3 stays"},
};

class StringPool : public ::testing::Test {
protected:
    void SetUp() override {
        GStringPool::Clear();
        // The encoding name passed with a table decides how its bytes become text, and 4 is the
        // number of entries in kTable.
        GStringPoolSupport::AddStringPoolData("enUS", "WinAnsiEncoding", kTable, 4);
    }
};

TEST_F(StringPool, WinAnsiTextsReadAsWindows1252) {
    EXPECT_EQ(GStringPool::GetString(102), U("Price € 5 “quoted”"));
    // A key that isn't stored yields an empty string, and HasString reports whether a key is
    // present.
    EXPECT_EQ(GStringPool::GetString(999), GString());
    EXPECT_TRUE(GStringPool::HasString(101));
    EXPECT_FALSE(GStringPool::HasString(999));
}

TEST_F(StringPool, CurrentLanguageFirstThenEnglish) {
    const GStringPoolEntry french[] = {{101, "Impossible d\xE2\x80\x99" "ex\xC3\xA9" "cuter"}};
    // The French table is given as UTF-8 and holds only key 101, so other keys fall back to
    // English.
    GStringPoolSupport::AddStringPoolData("frFR", "UTF8", french, 1);
    GStringPool::SetLanguage(U("frFR"));
    EXPECT_EQ(GStringPool::GetString(101), U("Impossible d’exécuter"));
    EXPECT_EQ(GStringPool::GetString(100), U("Plug-in Error: %1"));  // French lacks it
    GStringPool::SetLanguage(U("enUS"));
    EXPECT_EQ(GStringPool::GetString(101), U("Unable to execute PDF Export command"));
}

TEST_F(StringPool, ParametersReplaceTheirPlaceholdersOnce) {
    struct Case {
        const char* what;
        GLngString text;
        const char* expected;
    };
    // Parameters fill %1, %2 and so on by position. A key parameter is looked up in the pool, and
    // key 0 or an unknown key gives empty text. A placeholder without a parameter stays as
    // written, a parameter's own "%1%2" is not expanded again, and an unknown frame key gives an
    // empty result.
    const Case cases[] = {
        {"key parameter", GLngString(100).AddStringID(101), "Plug-in Error: Unable to execute PDF Export command"},
        {"key 0", GLngString(100).AddStringID(0), "Plug-in Error: "},
        {"unknown key", GLngString(100).AddStringID(4242), "Plug-in Error: "},
        {"no parameter", GLngString(100), "Plug-in Error: %1"},
        {"text holding %1", GLngString(100).AddString(U("%1%2")), "Plug-in Error: %1%2"},
        {"order and missing", GLngString(103).AddString(U("a")).AddString(U("b")), "b before a, %3 stays"},
        {"unknown frame", GLngString(4242).AddString(U("a")), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text.GetReadableString(), U(c.expected)) << c.what;
}

TEST(UnitSupport, DefaultUnitAndConversions) {
    // The default unit starts as points.
    EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), kUnitPoints);
    GUnitSupport::SetDefaultUnitCode(kUnitMillimeters);
    EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), kUnitMillimeters);
    // 17 is not a known unit code, so the default falls back to points instead of keeping
    // millimeters.
    GUnitSupport::SetDefaultUnitCode(17);
    EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), kUnitPoints);
    // 72 points make an inch and 12 points a pica, so 24 points give 2 picas, 72 points give 2.54
    // cm, and 25.4 mm give 72 points.
    EXPECT_DOUBLE_EQ(GUnitSupport::PointsToUnit(72, kUnitInches), 1.0);
    EXPECT_DOUBLE_EQ(GUnitSupport::PointsToUnit(24, kUnitPicas), 2.0);
    EXPECT_NEAR(GUnitSupport::PointsToUnit(72, kUnitCentimeters), 2.54, 1e-12);
    EXPECT_NEAR(GUnitSupport::UnitToPoints(25.4, kUnitMillimeters), 72.0, 1e-12);
}

TEST(UnitSupport, KnownUnitCodes) {
    // Unit codes from kUnitPoints to kUnitMillimeters form a contiguous range, and the values just
    // outside it are rejected.
    for (std::int32_t code = kUnitPoints; code <= kUnitMillimeters; ++code) EXPECT_TRUE(GUnitSupport::IsKnownUnitCode(code));
    EXPECT_FALSE(GUnitSupport::IsKnownUnitCode(-1));
    EXPECT_FALSE(GUnitSupport::IsKnownUnitCode(kUnitMillimeters + 1));
}

// Records each message as its title, a separator and its text, using "|" for info and "!" for
// error, so a test can tell which kind was shown.
struct Recording : GUserMessage {
    std::vector<GString> shown;
    void ShowInfoMessage(const GString& t, const GString& m) override { shown.push_back(t + U("|") + m); }
    void ShowErrorMessage(const GString& t, const GString& m) override { shown.push_back(t + U("!") + m); }
    bool ShowWarningMessage(const GString&, const GString&) override { return true; }
};

TEST(UserMessage, InstalledServiceIsReplacedAndRemoved) {
    // No service is installed at first. SetInstance returns the service it replaces, so the last
    // call both removes b and confirms that b was current.
    EXPECT_EQ(GUserMessage::GetInstance(), nullptr);
    Recording a, b;
    EXPECT_EQ(GUserMessage::SetInstance(&a), nullptr);
    EXPECT_EQ(GUserMessage::SetInstance(&b), &a);
    GUserMessage::GetInstance()->ShowErrorMessage(U("T"), U("x"));
    EXPECT_EQ(b.shown, std::vector<GString>{U("T!x")});
    EXPECT_TRUE(a.shown.empty());
    EXPECT_EQ(GUserMessage::SetInstance(nullptr), &b);
}

}  // namespace
