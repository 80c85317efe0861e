#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "connector/GPPIPCBlocks.h"
#include "foundation/GReceiver.h"
#include "platform/Wakeup.h"

class GPPIPCManager;

// An object that receives messages of the bus for the identifiers it subscribed to.
class GPPIPCReceiver {
public:
    GPPIPCReceiver() = default;
    GPPIPCReceiver(const GPPIPCReceiver&) = delete;
    GPPIPCReceiver& operator=(const GPPIPCReceiver&) = delete;
    // Leaves every subscription.
    virtual ~GPPIPCReceiver();
    virtual void Receive(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) = 0;

private:
    friend class GPPIPCManager;
    std::vector<std::uint32_t> messages_;
};

// The message bus between the processes of the machine. One per process, made and
// destroyed by StartIPCLayer/EndIPCLayer; used from one thread.
class GPPIPCManager : private GReceiver {
public:
    // The process states that GetProcessState answers.
    enum State : int { kNotRegistered = 0, kUnreachable = 1, kReachable = 2 };

    // The manager, or nullptr before StartIPCLayer.
    static GPPIPCManager* GetInstance();

    // How a send waits for its message to be taken: on its wake-up, which the taker sets,
    // looking at the queue at the latest after `firstMs`, then twice as long each time up to
    // `capMs` (a taker that sets no wake-up), for about `budgetMs` in all.
    struct PollSchedule {
        int firstMs;
        int capMs;
        int budgetMs;
    };
    // The default: after 1 ms, then at most every 2 ms, for 3.3 s.
    static constexpr PollSchedule kDefaultPoll{1, 2, 3300};

    // Registered (0 or not), reachable (2: every queue opens) or not (1). Asking makes no
    // queue: a registration without its queue is unreachable.
    int GetProcessState(std::uint32_t process);
    // Returns when the process is registered; throws 40152 when it ends first.
    void WaitForProcess(std::uint32_t process);
    // Writes the message into every queue of the process and waits (about 3.3 s at most,
    // see PollSchedule) for each to be taken. A message nobody took when its wait runs out is
    // withdrawn from its queue, so it is never handled later; one that a reader took meanwhile
    // counts as taken. Returns true when the process took it from one of its queues; false
    // when it is not registered or has ended, when every wait ran out, or when a queue was
    // full (nothing is kept for later). Throws 40153 for a payload that no queue can ever hold.
    bool Send(std::uint32_t process, std::uint32_t message, const GBuffer& payload);
    // Posts to every registration of every registry, each as Send does; single failures are
    // reported to the log and dropped.
    void Broadcast(std::uint32_t message, const GBuffer& payload);
    // The first subscription registers the process on the bus and subscribes the manager
    // to the idle tick; the last unsubscription leaves the bus, leaving what is still queued
    // untaken (its senders learn that nobody took it).
    void Subscribe(std::uint32_t message, GPPIPCReceiver* receiver);
    void UnSubscribe(std::uint32_t message, GPPIPCReceiver* receiver);
    // Leaves the bus without losing a message: the own entries go first, so that no sender
    // picks the queues again, then what the queues still hold goes to the receivers, then
    // the queues go. A later Subscribe registers afresh. For a program that stops.
    void Leave();
    void SetPollSchedule(const PollSchedule& schedule) { poll_ = schedule; }
    // For a registered process: sleeps until a sender sets the wake-up of one of its queues,
    // at most `timeoutMs` (a sender that sets none is taken on the next call anyway) or until
    // a signal handler runs. Sleeps the whole time when not registered.
    void WaitForMessages(int timeoutMs);

    // The entries of the session registry, for diagnostics.
    std::vector<GPPIPCFormat::Entry> GetRegistryEntries();
    bool IsRegistered() const { return sessionRegistration_ != 0; }

private:
    friend void StartIPCLayer(bool);
    friend void EndIPCLayer();
    friend struct std::default_delete<GPPIPCManager>;
    explicit GPPIPCManager(bool testRegistry);
    ~GPPIPCManager() override;
    // The idle tick's subscription; callers see only the bus's own Subscribe.
    using GReceiver::Subscribe;
    using GReceiver::UnSubscribe;

    // One message for one registration.
    struct Post {
        int session;
        std::uint32_t process;
        std::uint32_t registration;
        std::uint32_t message;
        const GBuffer& payload;
    };
    enum class PostResult { kTaken, kNotTaken, kFull, kTooLarge };
    struct Location {
        bool found = false;
        int session = -1;
        bool inGlobal = false;
        std::vector<std::uint32_t> registrations;
    };

    void Receive(GMessageID message) override;
    void Tick();
    void ReceiveFrom(GPPIPCRegistry& registry, std::uint32_t& registration, std::unique_ptr<GPPIPCQueue>& own,
                     std::unique_ptr<platform::PWakeup>& wakeup);
    void Dispatch(const std::vector<GPPIPCFormat::Message>& messages);
    Location Locate(std::uint32_t process);
    bool QueuesOpen(GPPIPCRegistry& registry, const std::vector<std::uint32_t>& registrations,
                    std::uint32_t process);
    void DropIfOrphan(GPPIPCRegistry& registry, std::uint32_t process, std::uint32_t registration) noexcept;
    GPPIPCRegistry& RegistryFor(int session);
    PostResult Deliver(const Post& post);
    bool WaitTaken(GPPIPCQueue& queue, const GPPIPCQueue::Placement& placed, platform::PWakeup* taken);
    void TellSenders(const GString& nameSpace, const std::vector<GPPIPCFormat::Message>& messages) noexcept;
    void Register();
    void Join(GPPIPCRegistry& registry, std::uint32_t& registration, std::unique_ptr<GPPIPCQueue>& own,
              std::unique_ptr<platform::PWakeup>& wakeup);
    std::vector<GPPIPCFormat::Message> Unregister(bool drain);
    void CleanUpDead();
    void RemoveQueues(const GString& nameSpace, const std::vector<GPPIPCFormat::Entry>& entries);
    bool IsDead(std::uint32_t process) const;

    GShMemID registryID_;
    int session_ = -1;
    bool wantsGlobal_ = false;
    std::unique_ptr<GPPIPCRegistry> sessionRegistry_;
    std::unique_ptr<GPPIPCRegistry> globalRegistry_;
    std::uint32_t sessionRegistration_ = 0;
    std::uint32_t globalRegistration_ = 0;
    // The own queues stay open while registered: where a block ends with its last handle
    // (Windows), a message written while nobody else held the queue would go with it.
    std::unique_ptr<GPPIPCQueue> sessionQueue_;
    std::unique_ptr<GPPIPCQueue> globalQueue_;
    // Their wake-ups, made with them.
    std::unique_ptr<platform::PWakeup> sessionWakeup_;
    std::unique_ptr<platform::PWakeup> globalWakeup_;
    bool noSession_ = false;
    std::uint32_t self_ = 0;
    std::map<std::uint32_t, std::vector<GPPIPCReceiver*>> subscriptions_;
    std::vector<std::uint32_t> dead_;
    PollSchedule poll_ = kDefaultPoll;
};

// The messaging layer's counted start and end: the first start makes the manager (and
// starts the shared memory layer), the last end destroys it. `testRegistry` selects the
// registry GIPCTest_PP instead of GIPC_PP.
void StartIPCLayer(bool testRegistry = false);
void EndIPCLayer();
