#pragma once

#include <map>
#include <vector>

#include "foundation/GBuffer.h"
#include "foundation/GString.h"

// The entries of one group: key to value.
using GDict = std::map<GBuffer, GString>;
// A whole preference document: group name to its entries.
using GPrefDictionary = std::map<GBuffer, GDict>;

template <typename T>
using GTable = std::vector<T>;
