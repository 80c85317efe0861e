/*
 * Holds a calendar time with a UTC offset in minutes and converts it to and from the PDF date form
 * "D:YYYYMMDDHHmmSS" followed by Z or a signed offset. A default-constructed object is unset,
 * formats as empty text, and is also what a failed parse leaves behind. Equality compares field by
 * field, so the same instant under two offsets is unequal.
 */
#include "GDateTime.h"

#include <cstdio>
#include <ctime>

GDateTime::GDateTime(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes)
    : set_(true), year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second),
      offset_(utcOffsetMinutes) {}

GDateTime GDateTime::Now() {
    const std::time_t now = std::time(nullptr);
    const std::tm utc = *std::gmtime(&now);  // one thread only, so the shared result is safe
    // tm_year counts from 1900 and tm_mon from 0; no offset argument is passed.
    return GDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

GString GDateTime::GetAsPDFDateTime() const {
    if (!set_) return {};
    char text[40];
    int n = std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", year_, month_, day_, hour_, minute_, second_);
    // A zero offset is written "Z"; otherwise, e.g., -90 gives "-01'30'".
    if (offset_ == 0) {
        std::snprintf(text + n, sizeof text - n, "Z");
    } else {
        const int off = offset_ < 0 ? -offset_ : offset_;
        std::snprintf(text + n, sizeof text - n, "%c%02d'%02d'", offset_ < 0 ? '-' : '+', off / 60, off % 60);
    }
    return GString::FromAscii(text);
}

bool GDateTime::SetFromPDFDateTime(const GString& text) {
    const std::string s = text.ToUtf8();
    // The "D:" prefix is optional.
    std::size_t i = s.compare(0, 2, "D:") == 0 ? 2 : 0;
    auto digits = [&](int count, int& out) {
        if (i + count > s.size()) return false;
        int value = 0;
        for (int k = 0; k < count; ++k) {
            const char c = s[i + k];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        out = value;
        i += count;
        return true;
    };
    // Fields the text leaves out keep these defaults: month and day 1, time 0, offset 0.
    GDateTime t(0, 1, 1, 0, 0, 0, 0);
    // Only the four-digit year is required, and it is not range-checked.
    if (!digits(4, t.year_)) { *this = GDateTime(); return false; }
    // Every later field is optional, but only in order.
    if (digits(2, t.month_) && digits(2, t.day_) && digits(2, t.hour_) && digits(2, t.minute_) &&
        digits(2, t.second_) && i < s.size()) {
        const char sign = s[i++];
        int hours = 0, minutes = 0;
        // A character other than + or - after the seconds, such as Z, leaves the offset 0.
        // "+05'30'" gives 330 and "-08" gives -480.
        if (sign == '+' || sign == '-') {
            if (digits(2, hours) && i < s.size() && s[i] == '\'') {
                ++i;
                digits(2, minutes);
            }
            t.offset_ = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
        }
    }
    // The ranges are checked after parsing, and a second of 60 is accepted.
    if (t.month_ < 1 || t.month_ > 12 || t.day_ < 1 || t.day_ > 31 || t.hour_ > 23 || t.minute_ > 59 ||
        t.second_ > 60) {
        *this = GDateTime();
        return false;
    }
    *this = t;
    return true;
}

bool operator==(const GDateTime& a, const GDateTime& b) {
    return a.set_ == b.set_ && a.year_ == b.year_ && a.month_ == b.month_ && a.day_ == b.day_ &&
           a.hour_ == b.hour_ && a.minute_ == b.minute_ && a.second_ == b.second_ && a.offset_ == b.offset_;
}
