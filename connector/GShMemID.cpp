/*
 * Checks and builds names for shared memory objects and keeps a process-wide table of special
 * identifiers. The table is filled by the first StartSharedMemoryLayer and emptied by the last
 * EndSharedMemoryLayer. Start and end calls must come in pairs.
 */
#include "connector/GShMemID.h"

#include <map>

#include "foundation/GException.h"

namespace {

std::map<int, GShMemID>& SpecialIDs() {
    static std::map<int, GShMemID> table;
    return table;
}

int& LayerStarts() {
    static int starts = 0;
    return starts;
}

}  // namespace

// An empty view has no characters to reject, so it counts as valid.
bool GShMemID::IsValid(std::string_view bytes) {
    for (char c : bytes) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// A null pointer becomes empty text, which passes validation.
GShMemID::GShMemID(const char* id) : GShMemID(GBuffer(id ? id : "")) {}

GShMemID::GShMemID(const GBuffer& id) : id_(id) {
    if (!IsValid(id_.View())) throw GSimpleException(kErrShMemBadID);
}

GShMemID::GShMemID(const GString& id) {
    // Only text that survives the trip to ASCII unchanged: anything else would name
    // another object than the caller meant.
    std::string ascii;
    for (char16_t unit : id.Units()) {
        if (unit > 0x7F) throw GSimpleException(kErrShMemBadID);
        ascii += static_cast<char>(unit);
    }
    id_ = GBuffer(ascii);
    if (!IsValid(id_.View())) throw GSimpleException(kErrShMemBadID);
}

GShMemID& GShMemID::operator+=(const GShMemID& other) {
    id_.Append(other.id_.View());
    return *this;
}

void GShMemID::Initialize() {
    auto& table = SpecialIDs();
    table[kProcess] = GShMemID("P");
    table[kGlobal] = GShMemID("G");
    table[kMemory] = GShMemID("M");
    table[kMessageQueue] = GShMemID("MQ");
    table[kProcessSet] = GShMemID("PS");
    // Joined without a separator, "G" plus "IPC" gives "GIPC".
    table[kIPC] = table[kGlobal] + GShMemID("IPC");
    table[kIPCTest] = table[kGlobal] + GShMemID("IPCTest");
}

void GShMemID::Finalize() { SpecialIDs().clear(); }

GShMemID GShMemID::GetSpecialID(int n) {
    const auto it = SpecialIDs().find(n);
    return it == SpecialIDs().end() ? GShMemID() : it->second;
}

const char* GIPPrefix::GetPrefix(int id) {
    switch (id) {
        case kDefault: return "MrvDef";
        case kMutex: return "MrvMtx";
        case kSharedData: return "MrvShD";
        case kSharedLock: return "MrvShL";
        default: return nullptr;
    }
}

void StartSharedMemoryLayer() {
    // The post-increment compares the old count, so only the first start fills the table.
    if (LayerStarts()++ == 0) GShMemID::Initialize();
}

void EndSharedMemoryLayer() {
    // An end without a matching start leaves the count at zero instead of going negative.
    if (LayerStarts() > 0 && --LayerStarts() == 0) GShMemID::Finalize();
}
