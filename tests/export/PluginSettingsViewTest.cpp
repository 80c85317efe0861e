/*
 * Checks how PluginSettingsView turns typed plug-in settings into text values in one preference
 * group, and back. An in-memory module stands under the view, so a test can write exact stored
 * text and inspect what the view wrote. Booleans, enumerated choices and lengths each get a test:
 * the text written for a value, and the value read from stored text. The stored text includes
 * unknown, mis-cased, empty and missing entries.
 */
#include <gtest/gtest.h>

#include <limits>

#include "export/PluginSettingsView.h"
#include "prefs/GPrefMemoryModule.h"

namespace {

// Shorthand so expected stored strings can be written as UTF-8 literals.
GString U(const char* utf8) { return GString::FromUtf8(utf8); }

class View : public ::testing::Test {
protected:
    // Reads the raw text under a key in the view's group, without the view's parsing, to see
    // exactly what a setter wrote.
    GString Stored(const char* key) const { return module.Get(PluginSettingsView::kGroup, key); }
    // Writes raw text under a key so a getter can be tested against exact stored input.
    void Store(const char* key, const char* text) { module.Set(PluginSettingsView::kGroup, key, U(text)); }

    GPrefMemoryModule module;
    // Members are built in declaration order, so the module exists before the view is given its
    // address.
    PluginSettingsView view{&module};
};

TEST_F(View, BooleansReadTrueOnlyForExactlyTrue) {
    struct Case {
        const char* stored;
        bool reads;
    };
    // Only the exact lower-case "true" reads as true; a different case, a digit or an empty string
    // all read false.
    for (const Case& c : {Case{"true", true}, Case{"True", false}, Case{"1", false}, Case{"", false}}) {
        Store("PrintSpreads", c.stored);
        EXPECT_EQ(view.GetPrintSpreads(), c.reads) << c.stored;
    }
    EXPECT_FALSE(view.GetIncludeFilePackage());  // missing
    view.SetIncludeFilePackage(true);
    view.SetTrim(false);
    EXPECT_EQ(Stored("IncludeFilePackage"), U("true"));
    EXPECT_EQ(Stored("Trim"), U("false"));
    EXPECT_TRUE(view.GetIncludeFilePackage());
}

TEST_F(View, ChoicesReadTheirKeyWordsAndWriteKnownOnes) {
    struct Case {
        const char* stored;
        std::int32_t bleed, weight;
    };
    // Each text is stored under both keys, so a word valid for one choice shows the other choice's
    // fallback. "MarkWeight0125" reads as bleed 0 and weight 0, while a mis-cased or empty word
    // reads as bleed 0 and weight 1.
    const Case reads[] = {
        {"BleedValueSet", 1, 1}, {"BleedUseDocSettingsSet", 2, 1}, {"MarkWeight0125", 0, 0},
        {"MarkWeight050", 0, 2}, {"bleedvalueset", 0, 1},         {"", 0, 1},
    };
    for (const Case& c : reads) {
        Store("BleedChoice", c.stored);
        Store("MarkWeight", c.stored);
        EXPECT_EQ(view.GetBleedChoice(), c.bleed) << c.stored;
        EXPECT_EQ(view.GetMarkWeight(), c.weight) << c.stored;
    }
    // With the whole group removed, each getter returns its default constant, matching the
    // fallbacks read for unknown text above.
    module.RemoveGroup(PluginSettingsView::kGroup);
    EXPECT_EQ(view.GetBleedChoice(), PluginSettingsView::kBleedNotSet);
    EXPECT_EQ(view.GetMarkWeight(), PluginSettingsView::kMarkWeight025);

    // Out-of-range choices such as 7 and -1 are written as "BleedNotSet"; for the weight, 3 is
    // written as "MarkWeight025".
    const std::pair<std::int32_t, const char*> bleedWrites[] = {
        {0, "BleedNotSet"}, {1, "BleedValueSet"}, {2, "BleedUseDocSettingsSet"}, {7, "BleedNotSet"}, {-1, "BleedNotSet"}};
    for (const auto& [choice, text] : bleedWrites) {
        view.SetBleedChoice(choice);
        EXPECT_EQ(Stored("BleedChoice"), U(text)) << choice;
    }
    const std::pair<std::int32_t, const char*> weightWrites[] = {
        {0, "MarkWeight0125"}, {1, "MarkWeight025"}, {2, "MarkWeight050"}, {3, "MarkWeight025"}};
    for (const auto& [weight, text] : weightWrites) {
        view.SetMarkWeight(weight);
        EXPECT_EQ(Stored("MarkWeight"), U(text)) << weight;
    }
}

TEST_F(View, LengthsAreWrittenAsShortDecimalsAndReadBack) {
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        double value;
        const char* text;
    };
    // Lengths are written rounded to six decimal places with trailing zeros and the point dropped:
    // one third becomes "0.333333", 1e-9 becomes "0", and 2.0 becomes "2".
    const Case cases[] = {
        {0.125, "0.125"}, {3, "3"}, {2.0, "2"}, {0, "0"}, {12.5, "12.5"}, {-4.25, "-4.25"},
        {1.0 / 3, "0.333333"}, {1e-9, "0"}, {100, "100"},
    };
    for (const Case& c : cases) {
        view.SetBleedTopValue(c.value);
        EXPECT_EQ(Stored("BleedTopValue"), U(c.text)) << c.value;
    }
    // An infinity reads back as the largest finite double of the same sign.
    view.SetMarkOffset(std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.GetMarkOffset(), kMax);
    view.SetMarkOffset(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.GetMarkOffset(), -kMax);
    // Text that isn't a number reads as 0.
    Store("BleedInsideValue", "9");
    Store("BleedOutsideValue", "x");
    EXPECT_EQ(view.GetBleedInsideValue(), 9.0);
    EXPECT_EQ(view.GetBleedOutsideValue(), 0.0);
    EXPECT_EQ(view.GetBleedBottomValue(), 0.0);  // missing
}

}  // namespace
