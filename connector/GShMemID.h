#pragma once

#include <cstddef>

#include "foundation/GBuffer.h"
#include "foundation/GString.h"

// The name of a shared memory block or mutex: ASCII letters, digits and "_" only.
class GShMemID {
public:
    GShMemID() = default;
    // Each throws 40162 for a character outside A-Z, a-z, 0-9 and "_".
    GShMemID(const char* id);
    GShMemID(const GBuffer& id);
    GShMemID(const GString& id);

    bool IsEmpty() const { return id_.IsEmpty(); }
    const GBuffer& GetBuffer() const { return id_; }
    const std::string& Bytes() const { return id_.Bytes(); }

    // Joins without a separator.
    GShMemID& operator+=(const GShMemID& other);
    friend GShMemID operator+(GShMemID a, const GShMemID& b) { return a += b; }
    friend bool operator==(const GShMemID& a, const GShMemID& b) { return a.id_ == b.id_; }
    friend bool operator!=(const GShMemID& a, const GShMemID& b) { return a.id_ != b.id_; }

    static bool IsValid(std::string_view bytes);

    // The table of special identifiers (1 "P", 2 "G", 3 "M", 101 "MQ", 102 "PS", 201 "GIPC",
    // 202 "GIPCTest"). GetSpecialID gives an empty identifier for a number not in the table
    // or before Initialize.
    static void Initialize();
    static void Finalize();
    static GShMemID GetSpecialID(int n);

    static constexpr int kProcess = 1;
    static constexpr int kGlobal = 2;
    static constexpr int kMemory = 3;
    static constexpr int kMessageQueue = 101;
    static constexpr int kProcessSet = 102;
    static constexpr int kIPC = 201;
    static constexpr int kIPCTest = 202;

private:
    GBuffer id_;
};

// The prefixes that tell the kinds of named objects apart.
class GIPPrefix {
public:
    enum : int { kDefault = 0, kMutex = 1, kSharedData = 2, kSharedLock = 3 };
    // "MrvDef", "MrvMtx", "MrvShD", "MrvShL"; nullptr for any other ID.
    static const char* GetPrefix(int id);
};

// The shared-memory layer's counted start and end: the first start fills the table of
// special identifiers, the last end empties it.
void StartSharedMemoryLayer();
void EndSharedMemoryLayer();
