#include "GReceiver.h"

#include "GIdleTick.h"

class GSignal::Subject : public GSubjectT<GMessageID> {};

GSignal& GSignal::GetInstance() {
    static GSignal signal;
    return signal;
}

void GSignal::Subscribe(GMessageID message, GReceiver* receiver) {
    auto& subject = subjects_[message];
    if (!subject) subject = std::make_unique<Subject>();
    subject->Attach(receiver);
}

void GSignal::UnSubscribe(GMessageID message, GReceiver* receiver) {
    const auto it = subjects_.find(message);
    // The subject stays even when empty: it may be notifying right now.
    if (it != subjects_.end()) it->second->Detach(receiver);
}

bool GSignal::IsSubscribed(GMessageID message, const GReceiver* receiver) const {
    const auto it = subjects_.find(message);
    return it != subjects_.end() && it->second->IsAttached(receiver);
}

void GSignal::Send(GMessageID message) {
    const auto it = subjects_.find(message);
    if (it != subjects_.end()) it->second->NotifyObservers(message);
}

void SendIdleTick() { GSignal::GetInstance().Send(kIdleTickMessage); }
