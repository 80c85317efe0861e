/*
 * Holds the service in one unowned pointer; SetInstance swaps it and answers the previous one.
 */
#include "GUserMessage.h"

#include <utility>

namespace {
GUserMessage* gInstance = nullptr;
}

GUserMessage* GUserMessage::GetInstance() { return gInstance; }

GUserMessage* GUserMessage::SetInstance(GUserMessage* instance) { return std::exchange(gInstance, instance); }
