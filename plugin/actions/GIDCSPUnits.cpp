/*
 * Maps the host's measurement-unit preference onto the foundation's unit codes. HostUnitCode reads
 * the preference of the active context and passes its class to UnitCodeOfHostUnit. Each step falls
 * back to points.
 */
#include "plugin/actions/GIDCSPUnits.h"

#include "foundation/GUnitSupport.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Session.h"

std::int32_t GIDCSPUnits::UnitCodeOfHostUnit(ClassID unitClass) {
    switch (unitClass) {
        case kPicasUnit: return kUnitPicas;
        // Both inch classes give the same code, so the decimal form of inches is not kept.
        case kInchesUnit:
        case kInchesDecimalUnit: return kUnitInches;
        case kMillimetersUnit: return kUnitMillimeters;
        case kCentimetersUnit: return kUnitCentimeters;
        default: return kUnitPoints;
    }
}

std::int32_t GIDCSPUnits::HostUnitCode() {
    ISession* session = GetExecutionContextSession();
    const IActiveContext* context = session ? session->GetActiveContext() : nullptr;
    InterfacePtr<IUnitPrefs> units(static_cast<IUnitPrefs*>(QueryPreferences(kUnitPrefsIID, context)));
    return units ? UnitCodeOfHostUnit(units->GetUnitClass()) : std::int32_t(kUnitPoints);
}
