#pragma once

#include <memory>
#include <string>

namespace platform {

// A named mutex shared by every process of the user. A holder that dies releases it; the
// next owner gets it as if it had been unlocked.
class PIPMutex {
public:
    virtual ~PIPMutex() = default;
    // Waits without time limit; throws when the wait fails.
    virtual void Lock() = 0;
    // Waits at most `seconds`; false on time-out or failure.
    virtual bool TryToLock(int seconds) = 0;
    virtual void Unlock() = 0;
    // While locked: takes the name away so that the next opener makes a new mutex (the
    // holder keeps excluding those that opened the old one). Nothing where mutexes end
    // with their last handle.
    virtual void RemoveName() noexcept = 0;
    // From now on stays with the mutex it has, even when its name is removed and made
    // again: for a mutex that guards an object opened under it, which goes with that name.
    virtual void Bind() noexcept = 0;
};

// Who may use a named object that this process creates: the user alone (the default), or
// every user of the machine, for objects under a machine-wide name (the bus's registries).
// On Windows the creator alone gets full control of those; others get what the bus needs.
enum class ObjectUsers { kUser, kEveryUser };

// Opens the mutex of that name, creating it unlocked when missing. Throws 40201 for a name
// the system can't take.
std::unique_ptr<PIPMutex> CreateIPMutex(const std::string& name, ObjectUsers users = ObjectUsers::kUser);
std::size_t IPMutexMaxIDSize();

}  // namespace platform
