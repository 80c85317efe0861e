#include <gtest/gtest.h>

#include "foundation/GPathName.h"

TEST(GPathName, ChildParentAndLeaf) {
    const GPathName folder = GPathName::FromUtf8("/home/u/prefs");
    const GPathName file = folder.Child("a b.pref");
    EXPECT_EQ(file.ToUtf8(), "/home/u/prefs/a b.pref");
    EXPECT_EQ(file.Parent(), folder);
    EXPECT_EQ(file.LeafName().ToUtf8(), "a b.pref");
    EXPECT_EQ(GPathName::FromUtf8("/home/u/").Child("x").ToUtf8(), "/home/u/x");
    EXPECT_EQ(GPathName::FromUtf8("/home/u/").LeafName().ToUtf8(), "u");
    EXPECT_EQ(GPathName::FromUtf8("/x").Parent().ToUtf8(), "/");
    EXPECT_TRUE(GPathName::FromUtf8("name").Parent().IsEmpty());
    EXPECT_EQ(GPathName().Child("x").ToUtf8(), "x");
}

TEST(GPathName, CrossPlatformFormRoundTrips) {
    const GPathName path = GPathName::FromUtf8("/home/u/\xC3\xA9t\xC3\xA9/f.txt");
    EXPECT_EQ(GPathName::FromCrossPlatform(path.GetCrossPlatformString()), path);
}
