#pragma once

#include <cstdint>

#include "hostsdk/PMTypes.h"

// The host's measurement unit as the foundation's unit.
namespace GIDCSPUnits {

// The foundation's unit code (GUnitCode) of a host unit class; points for any other class.
std::int32_t UnitCodeOfHostUnit(ClassID unitClass);
// The unit of the host's preferences in the active context; points when they cannot be had.
std::int32_t HostUnitCode();

}  // namespace GIDCSPUnits
