#pragma once

#include "foundation/GStringPool.h"

// The widget library's own texts in the string pool (its keys lie from 0xA7FFF0 on).
namespace GQUIStrings {

constexpr GStringKey kPagesKey = 0xA7FFF0;  // "Pages"

// Adds the English texts; the UI layer's first start calls it.
void Register();

}  // namespace GQUIStrings
