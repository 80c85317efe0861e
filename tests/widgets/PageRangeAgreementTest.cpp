// The dialog's page range grammar against the host's parser (hostsdk/PageRanges.h): every text
// the page range edit takes whole names, for the host, the pages it obviously names, and the host
// takes nothing beyond it but its own forms (open ranges, blanks).
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PageRangeReference.h"
#include "host/pdf/PageRange.h"
#include "widgets/GQUIPageRange.h"

namespace {

// Large enough for ranges of several pages, small enough that many numbers of three digits
// name a page past the end.
constexpr int kPageCount = 120;

using mrvtest::UsesHostOnlyForms;

// Empty when the two sides agree on `text`, else what went wrong.
std::string Disagreement(const GQUIPageRangeValidator& validator, QString text, bool* dialogWhole = nullptr) {
    int pos = 0;
    const bool whole = validator.validate(text, pos) == QValidator::Acceptable;
    if (dialogWhole) *dialogWhole = whole;
    std::vector<int> pages;
    const bool taken = host::ParsePageRange(text, kPageCount, pages);
    const std::string quoted = "\"" + text.toStdString() + "\"";
    if (whole) {
        const std::optional<std::vector<int>> obvious = mrvtest::ObviousPages(text, kPageCount);
        if (obvious && !taken) return quoted + ": the dialog takes it, the host refuses it";
        if (!obvious && taken) return quoted + ": names a page the document lacks, yet the host takes it";
        if (obvious && pages != *obvious) return quoted + ": the host reads other pages";
    } else if (taken && !UsesHostOnlyForms(text)) {
        return quoted + ": the host takes it, the dialog does not call it whole";
    }
    return {};
}

TEST(PageRangeAgreement, EveryTextTheEditTakesWholeNamesTheSamePagesForTheHost) {
    const GQUIPageRangeValidator validator;
    std::vector<std::string> disagreements;
    const auto check = [&](const QString& text) {
        bool whole = false;
        const std::string wrong = Disagreement(validator, text, &whole);
        if (!wrong.empty() && disagreements.size() < 20) disagreements.push_back(wrong);
        return whole;
    };

    // Every text of up to six digits, commas and dashes, counted in base 12.
    const QString alphabet = QStringLiteral("0123456789,-");
    int wholeTexts = 0;
    std::vector<int> digits;
    while (digits.size() <= 6) {
        QString text;
        for (int d : digits) text += alphabet.at(d);
        wholeTexts += check(text);
        std::size_t i = 0;
        while (i < digits.size() && ++digits[i] == alphabet.size()) digits[i++] = 0;
        if (i == digits.size()) digits.push_back(0);
    }
    EXPECT_GT(wholeTexts, 0);

    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"the placeholder's example", "1-5,8,11-13"},
        {"counting down and repeats", "10-7,7,7-10,120"},
        {"leading zeros", "007,0010-012"},
        {"a number beyond any page", "3,99999999999999999999"},
        {"page 0 in a range", "0-3,5"},
        {"Arabic-Indic digits", "\xd9\xa3"},
        {"Arabic-Indic digits in a range", "1-\xd9\xa3"},
        {"full-width digits", "\xef\xbc\x92,4"},
        {"Devanagari digits", "\xe0\xa5\xa8-5"},
        {"blanks", " 2 - 4 ,\t6 "},
        {"open ranges", "-3,100-"},
    };
    for (const Case& c : cases) {
        const std::size_t before = disagreements.size();
        check(QString::fromUtf8(c.text));
        if (disagreements.size() > before) disagreements.back() += std::string(" (") + c.what + ")";
    }
    EXPECT_EQ(disagreements, std::vector<std::string>{});
}

}  // namespace
