/*
 * Checks font lookup over documents and installed fonts. UsedFonts lists each family and style
 * once, in order of first use, and MissingFonts keeps the ones that are not installed. IsInstalled
 * and FontFile must agree on every face.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "EngineTest.h"
#include "host/model/Document.h"
#include "host/model/Fonts.h"

using namespace enginetest;
using host::FontFace;

namespace {

// Builds a text item with only its kind, family, style and hidden flag set.
host::Item Text(const QString& family, const QString& style, bool hidden = false) {
    host::Item item;
    item.kind = host::Item::Kind::Text;
    item.fontFamily = family;
    item.fontStyle = style;
    item.hidden = hidden;
    return item;
}

}  // namespace

TEST(Fonts, UsedFontsAreUniqueInFirstUseOrder) {
    host::Document d;
    ASSERT_TRUE(d.Load(Sample("Brochure.lhd"), nullptr));
    const std::vector<FontFace> used = host::UsedFonts(d);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].Name(), "Liberation Serif Regular");
    EXPECT_EQ(used[1].Name(), "DejaVu Sans Book");
    EXPECT_TRUE(host::MissingFonts(d).empty());
}

TEST(Fonts, InstalledMeansExactFamilyAndStyle) {
    struct Case {
        FontFace face;
        bool installed;
    };
    // Matching ignores case but not spacing, so "DejaVuSans" fails. A family that lacks the asked
    // style counts as missing, and FontFile returns a path exactly for the installed faces.
    const Case cases[] = {
        {{"DejaVu Sans", "Book"}, true},
        {{"dejavu sans", "book"}, true},
        {{"DejaVu Sans", "Bold"}, true},
        {{"Liberation Serif", "Regular"}, true},
        {{"Liberation Serif", "Bold Italic"}, true},
        {{"Liberation Serif", "Book"}, false},       // a style it lacks: a substitute does not count
        {{"DejaVu Sans", "Black Condensed"}, false},
        {{"Morvale Grotesk", "Regular"}, false},     // no such family
        {{"DejaVuSans", "Book"}, false},
        {{"", "Regular"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::IsInstalled(c.face), c.installed) << c.face.Name().toStdString();
        const QString file = host::FontFile(c.face);
        EXPECT_EQ(!file.isEmpty(), c.installed) << c.face.Name().toStdString();
        if (c.installed) {
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        }
    }
    EXPECT_TRUE(host::FontFile({"DejaVu Sans", "Book"}).endsWith("/DejaVuSans.ttf"));
    EXPECT_TRUE(host::FontFile({"Liberation Serif", "Regular"}).endsWith("/LiberationSerif-Regular.ttf"));
}

TEST(Fonts, MissingFontsAndHiddenText) {
    host::Document d;
    d.pages.resize(2);
    d.pages[0].items = {Text("DejaVu Sans", "Book"), Text("Morvale Grotesk", "Regular"), Text("DejaVu Sans", "Book")};
    d.pages[1].items = {Text("Liberation Serif", "Regular"), Text("Phantom Sans", "Bold", true)};
    const std::vector<FontFace> missing = host::MissingFonts(d);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].Name(), "Morvale Grotesk Regular");
    EXPECT_EQ(missing[1].Name(), "Phantom Sans Bold");
    // By default hidden text counts: four faces, with the repeated DejaVu Sans Book listed once.
    // Passing false drops the hidden item, leaving three used faces and one missing.
    EXPECT_EQ(host::UsedFonts(d).size(), 4u);
    EXPECT_EQ(host::UsedFonts(d, false).size(), 3u);
    EXPECT_EQ(host::MissingFonts(d, false).size(), 1u);
}
