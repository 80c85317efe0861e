/*
 * Checks the foundation error table: each listed code has message text and an unknown code has
 * none. An exception built from a code alone uses that code's text. A detail string given at
 * construction becomes the text, while the code stays the same.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "foundation/GException.h"

TEST(GException, EveryCodeOfTheTableHasItsText) {
    const int codes[] = {40010, 40072, 40092, 40093, 40150, 40151, 40152, 40153, 40154, 40155,
                         40160, 40161, 40162, 40163, 40164, 40165, 40166, 40167, 40168, 40169,
                         40170, 40171, 40200, 40201, 40202, 40203, 40204};
    for (int code : codes) EXPECT_NE(GetFoundationMessage(code), nullptr) << code;
    EXPECT_EQ(GetFoundationMessage(12345), nullptr);
    EXPECT_STREQ(GSimpleException(40010).what(), "File or directory not found or incomplete path name");
    EXPECT_EQ(GSimpleException(40154).GetText().ToUtf8(), "Unknown IPC version");
}

TEST(GException, DetailBecomesTheText) {
    // The code 40092 has text in the table, yet GetText returns the detail instead.
    const GSimpleException e(kErrLockFile, "/x/y.prefslock");
    EXPECT_EQ(e.GetCode(), 40092);
    EXPECT_EQ(e.GetText().ToUtf8(), "/x/y.prefslock");
    EXPECT_NE(std::string(e.what()).find("/x/y.prefslock"), std::string::npos);
}

