/*
 * Wraps a platform inter-process mutex with a flag saying whether this object holds it: Lock and
 * TryToLock set the flag from the outcome, Unlock clears it, and destruction releases the mutex
 * only while the flag is set, logging instead of throwing. GIPMutexLocker locks either a given
 * mutex or one it builds from a checked, prefixed name and owns, and releases it at destruction if
 * it is still held.
 */
#include "connector/GIPMutex.h"

#include "connector/GShMemID.h"
#include "foundation/GException.h"
#include "foundation/GLog.h"

GIPMutexBase::GIPMutexBase(const GBuffer& name, platform::ObjectUsers users)
    : imp_(platform::CreateIPMutex(name.Bytes(), users)) {}

GIPMutexBase::~GIPMutexBase() {
    if (locked_) {
        try {
            imp_->Unlock();
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GIPMutexBase", "not unlocked: " + GDescribe(e));
        }
    }
}

void GIPMutexBase::Lock() {
    imp_->Lock();
    locked_ = true;
}

bool GIPMutexBase::TryToLock(int seconds) {
    locked_ = imp_->TryToLock(seconds);
    return locked_;
}

void GIPMutexBase::Unlock() {
    if (!locked_) throw GSimpleException(kErrMutexUnlock);
    // The flag is cleared before the release, so a failed release still counts as released and the
    // destructor does not try again.
    locked_ = false;
    imp_->Unlock();
}

GIPMutexLocker::GIPMutexLocker(GIPMutexBase& mutex) : mutex_(mutex) { mutex_.Lock(); }

namespace {
std::unique_ptr<GIPMutexBase> MakeNamed(const GBuffer& name) {
    // The name becomes a file name where mutexes are files: refuse what could leave the folder.
    if (name.IsEmpty() || name.View().find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        throw GSimpleException(kErrMutexBadID);
    }
    return std::make_unique<GIPMutexBase>(GBuffer(GIPPrefix::GetPrefix(GIPPrefix::kMutex)).Append(name.View()));
}
}  // namespace

GIPMutexLocker::GIPMutexLocker(const GBuffer& name) : own_(MakeNamed(name)), mutex_(*own_) { mutex_.Lock(); }

GIPMutexLocker::~GIPMutexLocker() {
    try {
        if (mutex_.IsLocked()) mutex_.Unlock();
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "GIPMutexLocker", "not unlocked: " + GDescribe(e));
    }
}
