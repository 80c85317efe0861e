/*
 * Checks that GDateTime turns into PDF date text and back unchanged, including offsets given in
 * minutes: -330 is written as -05'30'. Text that is no date is refused and leaves the object
 * unset, even when it held a date before, while a year alone is accepted.
 */
#include <gtest/gtest.h>

#include "foundation/GDateTime.h"

TEST(GDateTime, PdfDateRoundTrips) {
    const GDateTime cases[] = {GDateTime(2026, 12, 13, 9, 5, 7), GDateTime(1999, 1, 2, 23, 59, 59, -330),
                               GDateTime(2020, 2, 29, 0, 0, 0, 60)};
    for (const GDateTime& t : cases) {
        GDateTime back;
        ASSERT_TRUE(back.SetFromPDFDateTime(t.GetAsPDFDateTime())) << t.GetAsPDFDateTime().ToUtf8();
        EXPECT_EQ(back, t) << t.GetAsPDFDateTime().ToUtf8();
    }
    EXPECT_EQ(GDateTime(1999, 1, 2, 23, 59, 59, -330).GetAsPDFDateTime().ToUtf8(), "D:19990102235959-05'30'");
}

TEST(GDateTime, RejectsWhatIsNoDate) {
    for (const char* text : {"", "D:", "hello", "D:2026130101", "D:20261301"}) {
        GDateTime t(2000, 1, 1, 0, 0, 0);
        EXPECT_FALSE(t.SetFromPDFDateTime(GString::FromUtf8(text))) << text;
        EXPECT_FALSE(t.IsSet());
    }
    GDateTime year;
    EXPECT_TRUE(year.SetFromPDFDateTime(GString(u"D:2026")));
    EXPECT_EQ(year.Year(), 2026);
}
