/*
 * Converts between unit codes and their stored symbols and reads or writes the chosen unit in the
 * user preference module. A code indexes kSymbols directly, so the codes from kUnitPoints to
 * kUnitMillimeters must run from 0 to 4.
 */
#include "widgets/GQUIUnitPrefs.h"

#include "foundation/GStringQt.h"
#include "foundation/GUnitSupport.h"
#include "prefs/GPreferences.h"

namespace {

// The order must match the unit codes, because CodeOfSymbol and SymbolOfCode use a code as the
// index.
const char* const kSymbols[] = {"pt", "p", "in", "cm", "mm"};
const GBuffer kGroup("General");

}  // namespace

int GQUIUnitPrefs::CodeOfSymbol(const QString& symbol) {
    for (int code = kUnitPoints; code <= kUnitMillimeters; ++code)
        if (symbol == QLatin1String(kSymbols[code])) return code;
    return -1;
}

QString GQUIUnitPrefs::SymbolOfCode(int code) {
    return QLatin1String(GUnitSupport::IsKnownUnitCode(code) ? kSymbols[code] : kSymbols[0]);
}

int GQUIUnitPrefs::StoredUnitCode() {
    const GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) return GUnitSupport::GetDefaultUnitCode();
    // The first key that is present decides: an unknown symbol under "UnitV3" gives points without
    // falling back to "Unit".
    for (const char* key : {"UnitV3", "Unit"}) {
        if (!user->Has(kGroup, key)) continue;
        const int code = CodeOfSymbol(ToQString(user->Get(kGroup, key)));
        return code < 0 ? kUnitPoints : code;
    }
    return kUnitPoints;
}

void GQUIUnitPrefs::StoreUnitCode(int code) {
    if (!GPreferences::GetPrefModule(kUserModule)) return;
    GPreferences::Set(kUserModule, kGroup, "UnitV3", ToGString(SymbolOfCode(code)));
}
