#pragma once

#include <cstdint>

// The measurement units in which lengths are shown; lengths are kept in points.
enum GUnitCode : std::int32_t {
    kUnitPoints = 0,
    kUnitPicas = 1,
    kUnitInches = 2,
    kUnitCentimeters = 3,
    kUnitMillimeters = 4,
};

namespace GUnitSupport {

// Whether the code is one of the units above.
bool IsKnownUnitCode(std::int32_t code);

// The unit that lengths are shown in by default (points until set). An unknown code reads as points.
void SetDefaultUnitCode(std::int32_t code);
std::int32_t GetDefaultUnitCode();

// Points in one unit of the code: 1, 12, 72, 72/2.54, 72/25.4; 1 for an unknown code.
double PointsPerUnit(std::int32_t code);
double PointsToUnit(double points, std::int32_t code);
double UnitToPoints(double value, std::int32_t code);

}  // namespace GUnitSupport
