/*
 * Keeps a process-wide registry of signals keyed by message ID and payload type, creating a signal
 * on first subscription. Empty messages use the void kind.
 */
#include "GReceiver.h"

#include "GIdleTick.h"

namespace {

// The empty messages of one identifier: the registry's entry of kind void.
using EmptySignal = GLockedSubject<GMessageID>;

std::unique_ptr<GSignal::Entry> MakeEmptySignal() { return std::make_unique<EmptySignal>(); }

EmptySignal* FindEmptySignal(const GSignal& registry, GMessageID message) {
    return static_cast<EmptySignal*>(registry.Find(message, typeid(void)));
}

}  // namespace

GSignal& GSignal::GetInstance() {
    static GSignal signal;
    return signal;
}

// The registry lock guards only the lookup and creation; the returned entry is used after the lock
// is released.
GSignal::Entry& GSignal::FindOrCreate(GMessageID message, std::type_index kind, std::unique_ptr<Entry> (*make)()) {
    std::lock_guard<std::mutex> guard(registryLock_);
    auto& entry = signals_[Key(message, kind)];
    if (!entry) entry = make();
    return *entry;
}

GSignal::Entry* GSignal::Find(GMessageID message, std::type_index kind) const {
    std::lock_guard<std::mutex> guard(registryLock_);
    const auto it = signals_.find(Key(message, kind));
    return it == signals_.end() ? nullptr : it->second.get();
}

void GSignal::Subscribe(GMessageID message, GReceiver* receiver) {
    // The cast relies on void-kind entries having been made by MakeEmptySignal.
    static_cast<EmptySignal&>(FindOrCreate(message, typeid(void), MakeEmptySignal)).Attach(receiver);
}

void GSignal::UnSubscribe(GMessageID message, GReceiver* receiver) {
    // The signal stays even when empty: it may be notifying right now.
    if (EmptySignal* signal = FindEmptySignal(*this, message)) signal->Detach(receiver);
}

bool GSignal::IsSubscribed(GMessageID message, const GReceiver* receiver) const {
    const EmptySignal* signal = FindEmptySignal(*this, message);
    return signal && signal->IsAttached(receiver);
}

void GSignal::Send(GMessageID message) {
    // If nobody ever subscribed to the message, no signal is found and nothing happens; no signal
    // is created.
    if (EmptySignal* signal = FindEmptySignal(*this, message)) signal->NotifyObservers(message);
}

// Routes the idle tick through the same registry as any other empty message.
void SendIdleTick() { GSignal::GetInstance().Send(kIdleTickMessage); }
