#include "connector/GPPIPCManager.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/GException.h"
#include "foundation/GLog.h"
#include "foundation/GIdleTick.h"
#include "platform/ProcessInfo.h"
#include "platform/SessionInfo.h"

using GPPIPCFormat::Entry;

namespace {

std::unique_ptr<GPPIPCManager> gManager;
int gStarts = 0;

// The records taken so far in the tick under way: one equal to them in sender, message and
// payload is the same message posted to both of this process's queues (older peers do).
thread_local std::vector<GPPIPCFormat::Message>* tTakenThisTick = nullptr;

std::vector<GPPIPCFormat::Message> DropRepeats(std::vector<GPPIPCFormat::Message> messages) {
    if (!tTakenThisTick) return messages;
    std::vector<GPPIPCFormat::Message> kept;
    for (GPPIPCFormat::Message& m : messages) {
        const bool repeat = std::any_of(tTakenThisTick->begin(), tTakenThisTick->end(), [&](const GPPIPCFormat::Message& t) {
            return t.sender == m.sender && t.message == m.message && t.payload == m.payload;
        });
        if (repeat) continue;
        tTakenThisTick->push_back(m);
        kept.push_back(std::move(m));
    }
    return kept;
}

constexpr int kRegisterPollMs = 100;
// Tries at a registration whose queue can't be made (a block of another size has its name).
constexpr int kJoinAttempts = 4;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "process P registration R" for reports.
std::string Where(std::uint32_t process, std::uint32_t registration) {
    return "process " + std::to_string(process) + " registration " + std::to_string(registration);
}

// Clears a registration's busy field however the write ends.
class BusyGuard {
public:
    BusyGuard(GPPIPCRegistry& registry, std::uint32_t process, std::uint32_t registration)
        : registry_(registry), process_(process), registration_(registration) {
        registry_.SetBusy(process_, registration_, true);
    }
    ~BusyGuard() {
        try {
            registry_.SetBusy(process_, registration_, false);
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::BusyGuard",
                 "busy left set for " + Where(process_, registration_) + ": " + GDescribe(e));
        }
    }

private:
    GPPIPCRegistry& registry_;
    std::uint32_t process_;
    std::uint32_t registration_;
};

}  // namespace

GPPIPCReceiver::~GPPIPCReceiver() {
    GPPIPCManager* manager = GPPIPCManager::GetInstance();
    const std::vector<std::uint32_t> messages = messages_;
    for (std::uint32_t message : messages) {
        if (manager) manager->UnSubscribe(message, this);
    }
}

GPPIPCManager* GPPIPCManager::GetInstance() { return gManager.get(); }

void StartIPCLayer(bool testRegistry) {
    if (gStarts == 0) {
        StartSharedMemoryLayer();
        try {
            gManager.reset(new GPPIPCManager(testRegistry));
        } catch (...) {
            EndSharedMemoryLayer();
            throw;
        }
    }
    ++gStarts;
}

void EndIPCLayer() {
    if (gStarts == 0 || --gStarts > 0) return;
    gManager.reset();
    EndSharedMemoryLayer();
}

GPPIPCManager::GPPIPCManager(bool testRegistry)
    : registryID_(GShMemID::GetSpecialID(testRegistry ? GShMemID::kIPCTest : GShMemID::kIPC) + GShMemID("_PP")) {
    GSessionInfo& sessions = GSessionInfo::GetInstance();
    session_ = sessions.GetCurrentSession();
    noSession_ = session_ <= 0;
    self_ = GProcessInfo::GetInstance().GetCurrentProcessId();
    const GString own = sessions.GetNamespace(session_);
    const GString global = sessions.GetNamespace(-1);
    wantsGlobal_ = own != global;
    if (wantsGlobal_) {
        try {
            globalRegistry_ = std::make_unique<GPPIPCRegistry>(global, registryID_, true);
        } catch (const GException& e) {
            // Made again on a later tick; the session registry is enough until then.
            GLog(GLogLevel::kWarning, "GPPIPCManager", "no global registry for now: " + GDescribe(e));
        }
    }
    sessionRegistry_ = std::make_unique<GPPIPCRegistry>(own, registryID_, true);
}

GPPIPCManager::~GPPIPCManager() {
    Leave();
    for (auto& [message, receivers] : subscriptions_) {
        for (GPPIPCReceiver* receiver : receivers) {
            auto& own = receiver->messages_;
            own.erase(std::remove(own.begin(), own.end(), message), own.end());
        }
    }
}

bool GPPIPCManager::IsDead(std::uint32_t process) const {
    return !GProcessInfo::GetInstance().ProcessExists(process);
}

GPPIPCManager::Location GPPIPCManager::Locate(std::uint32_t process) {
    GSessionInfo& sessions = GSessionInfo::GetInstance();
    const GString own = sessions.GetNamespace(session_);
    const bool namespaces = !sessions.GetNamespace(-1).IsEmpty();
    for (int session : sessions.GetSessions()) {
        if (namespaces && session == -1) continue;
        const GString nameSpace = sessions.GetNamespace(session);
        try {
            std::vector<std::uint32_t> registrations;
            if (nameSpace == own) {
                registrations = sessionRegistry_->GetRegistrations(process);
            } else if (GPPIPCRegistry::Exists(nameSpace, registryID_)) {
                registrations = GPPIPCRegistry(nameSpace, registryID_, false).GetRegistrations(process);
            }
            if (!registrations.empty()) return {true, session, false, registrations};
        } catch (const GException& e) {
            // Another session's registry that can't be read is no answer.
            GLog(GLogLevel::kDebug, "GPPIPCManager::Locate",
                 "registry of session " + std::to_string(session) + ": " + GDescribe(e));
        }
    }
    if (globalRegistry_) {
        std::vector<std::uint32_t> registrations = globalRegistry_->GetRegistrations(process);
        if (!registrations.empty()) return {true, -1, true, registrations};
    }
    return {};
}

bool GPPIPCManager::QueuesOpen(GPPIPCRegistry& registry, const std::vector<std::uint32_t>& registrations,
                               std::uint32_t process) {
    // Open only: an owner makes its queue before its entry, so a missing queue is a stale
    // entry, and asking must leave nothing behind.
    for (auto it = registrations.rbegin(); it != registrations.rend(); ++it) {
        try {
            GPPIPCQueue(registry.GetNamespace(), process, *it, false);
        } catch (const GException& e) {
            GLog(GLogLevel::kDebug, "GPPIPCManager::GetProcessState",
                 "unreachable " + Where(process, *it) + ": " + GDescribe(e));
            return false;
        }
    }
    return true;
}

int GPPIPCManager::GetProcessState(std::uint32_t process) {
    const Location at = Locate(process);
    if (at.found && !at.inGlobal) {
        if (IsDead(process)) return kUnreachable;
        if (GSessionInfo::GetInstance().GetNamespace(at.session) == sessionRegistry_->GetNamespace()) {
            return QueuesOpen(*sessionRegistry_, at.registrations, process) ? kReachable : kUnreachable;
        }
    }
    if (globalRegistry_) {
        const std::vector<std::uint32_t> registrations = globalRegistry_->GetRegistrations(process);
        if (!registrations.empty()) {
            if (IsDead(process)) return kUnreachable;
            return QueuesOpen(*globalRegistry_, registrations, process) ? kReachable : kUnreachable;
        }
    }
    return at.found ? kUnreachable : kNotRegistered;
}

void GPPIPCManager::WaitForProcess(std::uint32_t process) {
    for (;;) {
        if (Locate(process).found) return;
        if (IsDead(process)) throw GSimpleException(kErrIPCNotRunning);
        Sleep(kRegisterPollMs);
    }
}

GPPIPCRegistry& GPPIPCManager::RegistryFor(int session) {
    if (globalRegistry_ && session != session_) return *globalRegistry_;
    return *sessionRegistry_;
}

bool GPPIPCManager::WaitTaken(GPPIPCQueue& queue, const GPPIPCQueue::Placement& placed, platform::PWakeup* taken) {
    // The taker sets our wake-up; the looks in between catch one that doesn't (an older
    // peer) and a wake-up that was meant for an earlier record.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(poll_.budgetMs);
    Clock::duration delay = std::chrono::milliseconds(poll_.firstMs);
    const Clock::duration cap = std::chrono::milliseconds(poll_.capMs);
    while (queue.Holds(placed)) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        const Clock::duration pause = std::min(delay, deadline - now);
        if (taken) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(pause).count();
            platform::WaitForWakeups({taken}, static_cast<int>(ms));
        } else {
            std::this_thread::sleep_for(pause);
        }
        delay = std::min(delay * 2, cap);
    }
    return true;
}

void GPPIPCManager::TellSenders(const GString& nameSpace, const std::vector<GPPIPCFormat::Message>& messages) noexcept {
    std::vector<std::uint32_t> told;
    for (const GPPIPCFormat::Message& m : messages) {
        if (m.sender == self_ || std::find(told.begin(), told.end(), m.sender) != told.end()) continue;
        told.push_back(m.sender);
        try {
            if (auto wakeup = platform::OpenWakeup(nameSpace.ToUtf8(), GPPIPCQueue::GetTakenWakeupName(m.sender))) {
                wakeup->Signal();
            }
        } catch (const GException& e) {
            // The sender still sees it taken at its next look.
            GLog(GLogLevel::kDebug, "GPPIPCManager::TellSenders", "process " + std::to_string(m.sender) + ": " + GDescribe(e));
        }
    }
}

void GPPIPCManager::WaitForMessages(int timeoutMs) {
    std::vector<platform::PWakeup*> wakeups;
    if (sessionRegistration_ != 0 && sessionWakeup_) wakeups.push_back(sessionWakeup_.get());
    if (globalRegistration_ != 0 && globalWakeup_) wakeups.push_back(globalWakeup_.get());
    platform::WaitForWakeups(wakeups, timeoutMs);
}

void GPPIPCManager::DropIfOrphan(GPPIPCRegistry& registry, std::uint32_t process, std::uint32_t registration) noexcept {
    // Opening creates a missing queue; one whose registration has gone meanwhile would stay
    // for good where named blocks outlive their users.
    try {
        if (!registry.HasEntry(process, registration)) GPPIPCQueue::Remove(registry.GetNamespace(), process, registration);
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "GPPIPCManager::DropIfOrphan", Where(process, registration) + ": " + GDescribe(e));
    }
}

GPPIPCManager::PostResult GPPIPCManager::Deliver(const Post& m) {
    GPPIPCRegistry& registry = RegistryFor(m.session);
    struct OrphanCheck {
        GPPIPCManager& manager;
        GPPIPCRegistry& registry;
        const Post& m;
        ~OrphanCheck() { manager.DropIfOrphan(registry, m.process, m.registration); }
    } orphanCheck{*this, registry, m};
    // Only the owner makes its queue (before its entry): a missing one is not ours to make,
    // and one we made would be closed to its owner when another user runs it.
    GPPIPCQueue queue(registry.GetNamespace(), m.process, m.registration, m.process == self_);
    BusyGuard busy(registry, m.process, m.registration);
    GPPIPCQueue::Placement placed;
    // Always a record of our own: only that one can be watched and taken back. None of ours
    // outlives its send, so a queued twin would be another sender's.
    if (!queue.Write(self_, m.message, m.payload, false, &placed)) {
        // Nothing is kept for later: a message handled after its sender gave up would come twice
        // once the user tries again.
        return m.payload.Size() > GPPIPCFormat::kMaxPayload ? PostResult::kTooLarge : PostResult::kFull;
    }
    // Our own queue is drained only on our next tick: waiting here would only stall.
    if (m.process == self_) return PostResult::kNotTaken;
    const std::string nameSpace = registry.GetNamespace().ToUtf8();
    const std::string takenName = GPPIPCQueue::GetTakenWakeupName(self_);
    std::unique_ptr<platform::PWakeup> takenWakeup;
    struct TakenWakeupRemover {
        const std::string& nameSpace;
        const std::string& name;
        ~TakenWakeupRemover() { platform::RemoveWakeup(nameSpace, name); }
    } takenRemover{nameSpace, takenName};
    try {
        takenWakeup = platform::CreateWakeup(nameSpace, takenName);
        // A receiver that waits on no wake-up has none, and is reached by its tick as before.
        if (auto wakeup = platform::OpenWakeup(nameSpace, GPPIPCQueue::GetWakeupName(m.process, m.registration))) {
            wakeup->Signal();
        }
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "GPPIPCManager::Send",
             "no wake-up for " + Where(m.process, m.registration) + ", polling: " + GDescribe(e));
    }
    bool taken = false;
    try {
        taken = WaitTaken(queue, placed, takenWakeup.get());
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "GPPIPCManager::Send",
             "lost sight of the message to " + Where(m.process, m.registration) + ": " + GDescribe(e));
    }
    if (taken) return PostResult::kTaken;
    // The wait ran out: take the message back, unless a reader took it meanwhile.
    if (!queue.Withdraw(placed)) return PostResult::kTaken;
    GLog(GLogLevel::kWarning, "GPPIPCManager::Send",
         "message " + std::to_string(m.message) + " not taken by " + Where(m.process, m.registration) + "; withdrawn");
    return PostResult::kNotTaken;
}

bool GPPIPCManager::Send(std::uint32_t process, std::uint32_t message, const GBuffer& payload) {
    const Location at = Locate(process);
    if (!at.found) return false;
    if (IsDead(process)) {
        // Its entries stand, but nobody will ever take the message.
        dead_.push_back(process);
        CleanUpDead();
        return false;
    }
    bool taken = false;
    bool tooLarge = false;
    for (std::uint32_t registration : at.registrations) {
        try {
            const PostResult result = Deliver({at.session, process, registration, message, payload});
            if (result == PostResult::kTooLarge) {
                tooLarge = true;
                break;
            }
            if (result == PostResult::kFull) {
                GLog(GLogLevel::kWarning, "GPPIPCManager::Send",
                     "the queue of " + Where(process, registration) + " is full; message " + std::to_string(message) +
                         " not sent");
            }
            // One queue that gave it up is enough: the process has it, and a retry would bring it twice.
            taken = taken || result == PostResult::kTaken;
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::Send", Where(process, registration) + ": " + GDescribe(e));
            dead_.push_back(process);
        }
    }
    CleanUpDead();
    if (tooLarge) throw GSimpleException(kErrIPCTooLarge);
    return taken;
}

void GPPIPCManager::Broadcast(std::uint32_t message, const GBuffer& payload) {
    // Once per process, the session's entry first: a process registered in both registries
    // would otherwise get the message twice.
    std::vector<std::uint32_t> posted;
    auto postAll = [&](GPPIPCRegistry& registry, int session) {
        std::vector<Entry> entries;
        try {
            entries = registry.GetEntries();
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::Broadcast", "registry unreadable: " + GDescribe(e));
            return;
        }
        for (const Entry& e : entries) {
            if (std::find(posted.begin(), posted.end(), e.process) != posted.end()) continue;
            posted.push_back(e.process);
            if (IsDead(e.process)) {
                dead_.push_back(e.process);
                continue;
            }
            try {
                const PostResult result = Deliver({session, e.process, e.registration, message, payload});
                if (result == PostResult::kFull || result == PostResult::kTooLarge) {
                    GLog(GLogLevel::kWarning, "GPPIPCManager::Broadcast",
                         "message " + std::to_string(message) + " does not fit the queue of " +
                             Where(e.process, e.registration));
                }
            } catch (const GException& error) {
                GLog(GLogLevel::kWarning, "GPPIPCManager::Broadcast",
                     Where(e.process, e.registration) + ": " + GDescribe(error));
                dead_.push_back(e.process);
            }
        }
    };
    postAll(*sessionRegistry_, session_);
    if (globalRegistry_) postAll(*globalRegistry_, -1);
    CleanUpDead();
}

void GPPIPCManager::Subscribe(std::uint32_t message, GPPIPCReceiver* receiver) {
    if (!receiver) return;
    if (sessionRegistration_ == 0) Register();
    auto& receivers = subscriptions_[message];
    if (std::find(receivers.begin(), receivers.end(), receiver) != receivers.end()) return;
    receivers.push_back(receiver);
    receiver->messages_.push_back(message);
}

void GPPIPCManager::UnSubscribe(std::uint32_t message, GPPIPCReceiver* receiver) {
    const auto it = subscriptions_.find(message);
    if (it == subscriptions_.end()) return;
    auto& receivers = it->second;
    const auto at = std::find(receivers.begin(), receivers.end(), receiver);
    if (at == receivers.end()) return;
    receivers.erase(at);
    auto& own = receiver->messages_;
    own.erase(std::remove(own.begin(), own.end(), message), own.end());
    if (receivers.empty()) subscriptions_.erase(it);
    // Nobody is left to hand queued messages to: they stay untaken, so their senders know.
    if (subscriptions_.empty()) Unregister(false);
}

void GPPIPCManager::Join(GPPIPCRegistry& registry, std::uint32_t& registration, std::unique_ptr<GPPIPCQueue>& own,
                         std::unique_ptr<platform::PWakeup>& wakeup) {
    const GString& nameSpace = registry.GetNamespace();
    for (int attempt = 1;; ++attempt) {
        std::vector<Entry> removed;
        std::uint32_t id = 0;
        try {
            // The queue is made before the entry stands: whoever sees the entry finds the queue.
            id = registry.Register(
                self_, [this](std::uint32_t p) { return IsDead(p); }, removed, [&](std::uint32_t chosen) {
                    id = chosen;
                    own = std::make_unique<GPPIPCQueue>(nameSpace, self_, chosen);
                    wakeup = platform::CreateWakeup(nameSpace.ToUtf8(), GPPIPCQueue::GetWakeupName(self_, chosen));
                });
        } catch (const GException& e) {
            RemoveQueues(nameSpace, removed);
            if (e.GetCode() != kErrShMemSize || id == 0 || attempt == kJoinAttempts) throw;
            GLog(GLogLevel::kWarning, "GPPIPCManager::Register",
                 "the block " + GPPIPCQueue::GetID(self_, id).Bytes() + " has another size than a queue; "
                 "registering with another one");
            continue;
        }
        RemoveQueues(nameSpace, removed);
        registration = id;
        return;
    }
}

void GPPIPCManager::Register() {
    if (globalRegistry_) Join(*globalRegistry_, globalRegistration_, globalQueue_, globalWakeup_);
    Join(*sessionRegistry_, sessionRegistration_, sessionQueue_, sessionWakeup_);
    GReceiver::Subscribe(kIdleTickMessage);
}

std::vector<GPPIPCFormat::Message> GPPIPCManager::Unregister(bool drain) {
    std::vector<GPPIPCFormat::Message> left;
    // Entries first, so that no sender picks the queues again once they are read or gone.
    auto leave = [&](GPPIPCRegistry* registry, std::uint32_t& registration, std::unique_ptr<GPPIPCQueue>& own,
                     std::unique_ptr<platform::PWakeup>& wakeup) {
        if (!registry || registration == 0) return;
        try {
            registry->Remove(self_, registration);
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::Leave", "entry left standing: " + GDescribe(e));
        }
        if (drain && own) {
            try {
                std::vector<GPPIPCFormat::Message> drained = own->Drain();
                TellSenders(registry->GetNamespace(), drained);
                for (GPPIPCFormat::Message& m : drained) left.push_back(std::move(m));
            } catch (const GException& e) {
                GLog(GLogLevel::kError, "GPPIPCManager::Leave", "the messages still queued are lost: " + GDescribe(e));
            }
        }
        try {
            GPPIPCQueue::Remove(registry->GetNamespace(), self_, registration);
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::Leave", "queue left behind: " + GDescribe(e));
        }
        registration = 0;
        own.reset();
        wakeup.reset();
    };
    leave(globalRegistry_.get(), globalRegistration_, globalQueue_, globalWakeup_);
    leave(sessionRegistry_.get(), sessionRegistration_, sessionQueue_, sessionWakeup_);
    GReceiver::UnSubscribe(kIdleTickMessage);
    return left;
}

void GPPIPCManager::Leave() { Dispatch(Unregister(true)); }

void GPPIPCManager::RemoveQueues(const GString& nameSpace, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        try {
            GPPIPCQueue::Remove(nameSpace, e.process, e.registration);
            // An ended sender's wake-up too, should it have died while waiting.
            platform::RemoveWakeup(nameSpace.ToUtf8(), GPPIPCQueue::GetTakenWakeupName(e.process));
        } catch (const GException& error) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::RemoveQueues",
                 "queue of " + Where(e.process, e.registration) + " left behind: " + GDescribe(error));
        }
    }
}

void GPPIPCManager::CleanUpDead() {
    std::vector<std::uint32_t> dead;
    dead.swap(dead_);
    for (std::uint32_t process : dead) {
        // A failed write alone does not end a process that still runs.
        if (!IsDead(process)) continue;
        for (GPPIPCRegistry* registry : {globalRegistry_.get(), sessionRegistry_.get()}) {
            if (!registry) continue;
            try {
                RemoveQueues(registry->GetNamespace(), registry->RemoveProcess(process));
            } catch (const GException& e) {
                GLog(GLogLevel::kWarning, "GPPIPCManager::CleanUpDead",
                     "entries of ended process " + std::to_string(process) + " left standing: " + GDescribe(e));
            }
        }
    }
}

void GPPIPCManager::Receive(GMessageID message) {
    if (message != kIdleTickMessage) return;
    try {
        Tick();
    } catch (const GException& e) {
        // A tick that fails is tried again on the next one.
        GLog(GLogLevel::kWarning, "GPPIPCManager::Tick", GDescribe(e));
    }
}

void GPPIPCManager::ReceiveFrom(GPPIPCRegistry& registry, std::uint32_t& registration,
                                std::unique_ptr<GPPIPCQueue>& own, std::unique_ptr<platform::PWakeup>& wakeup) {
    if (registration == 0 || !registry.HasEntry(self_, registration)) return;
    std::vector<GPPIPCFormat::Message> messages;
    try {
        messages = GPPIPCQueue(registry.GetNamespace(), self_, registration).Drain();
    } catch (const GException& e) {
        if (e.GetCode() != kErrShMemSize) throw;
        // Another process cut the queue short or put a block of another size under its
        // name: no sender reaches this process there any more.
        GLog(GLogLevel::kWarning, "GPPIPCManager::Tick",
             "the queue " + GPPIPCQueue::GetID(self_, registration).Bytes() +
                 " no longer has the size of a queue; registering with a fresh one");
        try {
            // What was written before is still in the queue kept open since registering.
            if (own) messages = own->Drain();
        } catch (const GException& error) {
            GLog(GLogLevel::kError, "GPPIPCManager::Tick", "what the old queue held is lost: " + GDescribe(error));
        }
        Join(registry, registration, own, wakeup);
    }
    TellSenders(registry.GetNamespace(), messages);
    Dispatch(DropRepeats(std::move(messages)));
}

void GPPIPCManager::Dispatch(const std::vector<GPPIPCFormat::Message>& messages) {
    for (const GPPIPCFormat::Message& m : messages) {
        const auto it = subscriptions_.find(m.message);
        if (it == subscriptions_.end()) continue;
        const std::vector<GPPIPCReceiver*> receivers = it->second;
        for (GPPIPCReceiver* receiver : receivers) {
            // A receiver called earlier may have unsubscribed this one (or itself).
            const auto now = subscriptions_.find(m.message);
            if (now == subscriptions_.end() ||
                std::find(now->second.begin(), now->second.end(), receiver) == now->second.end()) {
                continue;
            }
            try {
                receiver->Receive(m.sender, m.message, m.payload);
            } catch (const std::exception& e) {
                // The queue is already drained: the messages after this one must still arrive.
                GLog(GLogLevel::kError, "GPPIPCManager::Dispatch",
                     "a receiver failed on message " + std::to_string(m.message) + " from process " +
                         std::to_string(m.sender) + ": " + GDescribe(e));
            }
        }
    }
}

void GPPIPCManager::Tick() {
    std::vector<GPPIPCFormat::Message> taken;
    struct TickScope {
        explicit TickScope(std::vector<GPPIPCFormat::Message>* list) { tTakenThisTick = list; }
        ~TickScope() { tTakenThisTick = nullptr; }
    } scope(&taken);
    ReceiveFrom(*sessionRegistry_, sessionRegistration_, sessionQueue_, sessionWakeup_);
    if (wantsGlobal_ && !globalRegistry_ && sessionRegistration_ != 0) {
        try {
            globalRegistry_ = std::make_unique<GPPIPCRegistry>(GSessionInfo::GetInstance().GetNamespace(-1),
                                                               registryID_, true);
            Join(*globalRegistry_, globalRegistration_, globalQueue_, globalWakeup_);
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GPPIPCManager::Tick", "no global registry for now: " + GDescribe(e));
            globalRegistry_.reset();
        }
    }
    if (globalRegistry_) ReceiveFrom(*globalRegistry_, globalRegistration_, globalQueue_, globalWakeup_);
}

std::vector<Entry> GPPIPCManager::GetRegistryEntries() { return sessionRegistry_->GetEntries(); }
