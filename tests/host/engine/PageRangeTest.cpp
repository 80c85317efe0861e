/*
 * Checks host::ParsePageRange, which turns a text of one-based pages and ranges into zero-based
 * page indices for a document with a given page count. Accepted texts keep the order and
 * duplicates as given. Rejected ones return false with an error message and leave the output
 * vector as it was.
 */
#include <gtest/gtest.h>

#include "host/pdf/PageRange.h"

TEST(PageRange, ParsesIntoZeroBasedPagesInTheOrderGiven) {
    struct Case {
        const char* text;
        int count;
        std::vector<int> pages;
    };
    // Each row gives the text, the page count and the expected indices. For example, "1-10,15,20-"
    // with 22 pages gives 0 to 9, 14 and 19 to 21. A reversed range like "5-3" counts down, "-2"
    // starts at page one, and "4-" runs to the last page.
    const Case cases[] = {
        {"1", 1, {0}},
        {"1-10,15,20-", 22, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 19, 20, 21}},
        {"3,1,2", 3, {2, 0, 1}},
        {" 2 - 4 , 6 ", 6, {1, 2, 3, 5}},
        {"5-3", 5, {4, 3, 2}},
        {"-2", 5, {0, 1}},
        {"4-", 4, {3}},
        {"2,2", 3, {1, 1}},
        {"1-", 3, {0, 1, 2}},
        {"007", 8, {6}},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        QString error;
        EXPECT_TRUE(host::ParsePageRange(c.text, c.count, pages, &error)) << c.text << ": " << error.toStdString();
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

TEST(PageRange, MalformedOrEmptyRangesFailAndChangeNothing) {
    struct Case {
        const char* text;
        int count;
    };
    // Covers empty parts, stray separators, non-digits, repeated dashes, pages outside 1..count
    // (including a count of zero), an oversized number and a non-ASCII text.
    const Case cases[] = {
        {"", 5},       {"   ", 5},   {",", 5},       {"1,", 5},     {",1", 5},     {"1,,2", 5},
        {"a", 5},      {"1-b", 5},   {"1--3", 5},    {"1-2-3", 5},  {"-", 5},      {"--", 5},
        {"0", 5},      {"0-2", 5},   {"6", 5},       {"2-6", 5},    {"20-", 10},   {"1", 0},
        {"1.5", 5},    {"+1", 5},    {"1;2", 5},     {"99999999999999", 5},        {"\xd9\xa3", 5},
    };
    for (const Case& c : cases) {
        // Seeded with 42 so that any write to the vector on failure shows in the final comparison.
        std::vector<int> pages{42};
        QString error;
        EXPECT_FALSE(host::ParsePageRange(QString::fromUtf8(c.text), c.count, pages, &error)) << c.text;
        EXPECT_FALSE(error.isEmpty()) << c.text;
        EXPECT_EQ(pages, std::vector<int>{42}) << c.text;
    }
}
