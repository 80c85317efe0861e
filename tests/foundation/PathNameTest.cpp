/*
 * Checks the cross-platform form of GPathName. It covers building children, taking parents and
 * leaf names, splitting a path into components, relative paths between absolute paths, and round
 * trips of non-ASCII names through the cross-platform string and through UTF-8. Cross builds each
 * path from a UTF-16 literal.
 */
#include <gtest/gtest.h>

#include "foundation/GException.h"
#include "foundation/GPathName.h"

namespace {

GPathName Cross(const char16_t* text) { return GPathName::FromCrossPlatform(GString(text)); }

}  // namespace

// The same rules on every system, written in the cross-platform form.
TEST(GPathName, ChildParentLeafAndComponentsInTheCrossPlatformForm) {
    const GPathName folder = Cross(u"/home/u/prefs");
    const GPathName file = folder.Child("a b.pref");
    EXPECT_EQ(file.GetCrossPlatformString().Units(), u"/home/u/prefs/a b.pref");
    EXPECT_EQ(file.Parent(), folder);
    EXPECT_EQ(file.LeafName().ToUtf8(), "a b.pref");
    // A trailing slash is dropped. A child of "/home/u/" equals "/home/u/x", and the leaf of
    // "/home/u/" is "u", not an empty name.
    EXPECT_EQ(Cross(u"/home/u/").Child("x"), Cross(u"/home/u/x"));
    EXPECT_EQ(Cross(u"/home/u/").LeafName().ToUtf8(), "u");
    // A single name has no parent, so Parent gives an empty path rather than throwing.
    EXPECT_TRUE(Cross(u"name").Parent().IsEmpty());
    // Components skips "." and the empty piece between doubled slashes.
    EXPECT_EQ(Cross(u"/a/./b//c").Components(), (std::vector<GString>{u"a", u"b", u"c"}));
    // The common prefix is /a. One ".." leaves x, then b and c lead down to the target.
    EXPECT_EQ(Cross(u"/a/b/c").GetRelativePathFrom(Cross(u"/a/x")), (std::vector<GString>{u"..", u"b", u"c"}));
    // A relative path can't be expressed from an absolute base, so GetRelativePathFrom throws
    // GException.
    EXPECT_THROW(Cross(u"a/b").GetRelativePathFrom(Cross(u"/a")), GException);
}

TEST(GPathName, CrossPlatformFormRoundTripsNonAsciiNames) {
    const GPathName path = Cross(u"/home/u/\u00E9t\u00E9/f.txt");
    EXPECT_EQ(path.GetCrossPlatformString().Units(), u"/home/u/\u00E9t\u00E9/f.txt");
    // Both parsing routes must give back an equal path, so the é in a folder name survives either
    // encoding.
    EXPECT_EQ(GPathName::FromCrossPlatform(path.GetCrossPlatformString()), path);
    EXPECT_EQ(GPathName::FromUtf8(path.ToUtf8()), path);
}
