#pragma once

#include <memory>

#include "foundation/GBuffer.h"
#include "platform/IPMutex.h"

// A named inter-process mutex and whether this object holds it. Unlocks at destruction
// when it does.
class GIPMutexBase {
public:
    // Opens or creates the mutex of that full name (prefix included).
    explicit GIPMutexBase(const GBuffer& name, platform::ObjectUsers users = platform::ObjectUsers::kUser);
    GIPMutexBase(const GIPMutexBase&) = delete;
    GIPMutexBase& operator=(const GIPMutexBase&) = delete;
    ~GIPMutexBase();

    // Throws 2450 with the system's text when the wait fails.
    void Lock();
    bool TryToLock(int seconds);
    // Throws 40203 when the mutex is not held, 2450 when the system can't release it.
    void Unlock();
    bool IsLocked() const { return locked_; }
    // While locked: see platform::PIPMutex::RemoveName.
    void RemoveName() noexcept { imp_->RemoveName(); }
    // See platform::PIPMutex::Bind.
    void Bind() noexcept { imp_->Bind(); }

private:
    std::unique_ptr<platform::PIPMutex> imp_;
    bool locked_ = false;
};

// Holds a mutex for its lifetime: one given, or one of its own named "MrvMtx" + name.
class GIPMutexLocker {
public:
    explicit GIPMutexLocker(GIPMutexBase& mutex);
    // Throws 40201 for a name that can't name a mutex.
    explicit GIPMutexLocker(const GBuffer& name);
    GIPMutexLocker(const GIPMutexLocker&) = delete;
    GIPMutexLocker& operator=(const GIPMutexLocker&) = delete;
    ~GIPMutexLocker();

private:
    std::unique_ptr<GIPMutexBase> own_;
    GIPMutexBase& mutex_;
};
