#pragma once

#include "GReceiver.h"

// The idle tick: sent whenever the program has nothing else to do. A host's event loop
// sends it; a command-line program sends it from its own loop.
constexpr GMessageID kIdleTickMessage = 101;

// Sends the idle tick to every receiver subscribed to it.
void SendIdleTick();
