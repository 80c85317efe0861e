#pragma once

#include "GString.h"

// Scrambling keeps a secret out of plain sight in a settings file (a casual look, a search
// for the text); it is no encryption, and the file's access rights are what protect it.
namespace GStringSupport {

// The text as a run of hexadecimal digits.
GString Scramble(const GString& text);
// The text again; empty for anything that is not a scrambled text.
GString DeScramble(const GString& scrambled);

}  // namespace GStringSupport
