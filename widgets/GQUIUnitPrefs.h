#pragma once

#include <QString>

// The unit lengths are shown in, as stored in the user preference file (group "General",
// key "UnitV3", else "Unit") by its symbol: "pt", "p", "in", "cm", "mm".
namespace GQUIUnitPrefs {

// The code (GUnitCode) of a symbol; -1 for any other text.
int CodeOfSymbol(const QString& symbol);
QString SymbolOfCode(int code);
// The stored unit; points when neither key is there or the symbol is not one of the five.
// Without a user preference module, the foundation's default unit.
int StoredUnitCode();
// Stores the unit's symbol as "UnitV3" in the user preference module, when there is one.
void StoreUnitCode(int code);

}  // namespace GQUIUnitPrefs
