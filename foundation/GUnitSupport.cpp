/*
 * Keeps the default display unit in one global and converts between points and the five units by
 * fixed points-per-unit factors; an unknown code is treated as points.
 */
#include "GUnitSupport.h"

namespace {
std::int32_t gDefaultUnit = kUnitPoints;
}  // namespace

bool GUnitSupport::IsKnownUnitCode(std::int32_t code) { return code >= kUnitPoints && code <= kUnitMillimeters; }

void GUnitSupport::SetDefaultUnitCode(std::int32_t code) { gDefaultUnit = IsKnownUnitCode(code) ? code : kUnitPoints; }

std::int32_t GUnitSupport::GetDefaultUnitCode() { return gDefaultUnit; }

double GUnitSupport::PointsPerUnit(std::int32_t code) {
    switch (code) {
        case kUnitPicas: return 12.0;
        case kUnitInches: return 72.0;
        case kUnitCentimeters: return 72.0 / 2.54;
        case kUnitMillimeters: return 72.0 / 25.4;
        default: return 1.0;
    }
}

// 72 points in kUnitInches is 72 / 72 = 1; in kUnitCentimeters it is 72 / 28.35, about 2.54.
double GUnitSupport::PointsToUnit(double points, std::int32_t code) { return points / PointsPerUnit(code); }

double GUnitSupport::UnitToPoints(double value, std::int32_t code) { return value * PointsPerUnit(code); }
