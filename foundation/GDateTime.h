#pragma once

#include <string>

#include "GString.h"

// A calendar time with the offset from UTC it was taken in.
class GDateTime {
public:
    GDateTime() = default;
    GDateTime(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes = 0);

    static GDateTime Now();

    bool IsSet() const { return set_; }
    // "D:YYYYMMDDHHmmSS" followed by "Z" or the offset as +HH'mm'.
    GString GetAsPDFDateTime() const;
    // Accepts the PDF date forms, from "D:YYYY" to the full form; false leaves the time unset.
    bool SetFromPDFDateTime(const GString& text);

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }
    int UtcOffsetMinutes() const { return offset_; }

    friend bool operator==(const GDateTime& a, const GDateTime& b);

private:
    bool set_ = false;
    int year_ = 0, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0, offset_ = 0;
};
