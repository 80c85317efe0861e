#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

#include "GObserverT.h"

// A message identifier. The empty message carries only its identifier; a typed message
// (GSignalT) also carries a payload by reference.
using GMessageID = int;

class GReceiver;

// The process-wide registry of signals, found or created by identifier (and payload type).
// It also delivers the empty messages. Each signal has its own lock (GLockedSubject).
class GSignal {
public:
    static GSignal& GetInstance();

    void Subscribe(GMessageID message, GReceiver* receiver);
    void UnSubscribe(GMessageID message, GReceiver* receiver);
    bool IsSubscribed(GMessageID message, const GReceiver* receiver) const;
    // Calls every receiver subscribed to `message`, in subscription order.
    void Send(GMessageID message);

    // What every registered signal is: something with a lock.
    class Entry {
    public:
        virtual ~Entry() = default;
        std::recursive_mutex& Lock() const { return lock_; }

    private:
        mutable std::recursive_mutex lock_;
    };
    // The signal of that identifier and kind, made by `make` when there is none yet.
    Entry& FindOrCreate(GMessageID message, std::type_index kind, std::unique_ptr<Entry> (*make)());
    // The signal, or null.
    Entry* Find(GMessageID message, std::type_index kind) const;

private:
    using Key = std::pair<GMessageID, std::type_index>;
    mutable std::mutex registryLock_;
    std::map<Key, std::unique_ptr<Entry>> signals_;
};

// An object that receives empty messages by identifier; it leaves every subscription
// when it is destroyed.
class GReceiver : private GObserverT<GMessageID> {
public:
    GReceiver() = default;
    ~GReceiver() override = default;

    virtual void Receive(GMessageID message) = 0;
    virtual void Subscribe(GMessageID message) { GSignal::GetInstance().Subscribe(message, this); }
    virtual void UnSubscribe(GMessageID message) { GSignal::GetInstance().UnSubscribe(message, this); }

private:
    friend class GSignal;
    void Notify(GSubjectT<GMessageID>&, const GMessageID& message) override { Receive(message); }
};

// One delivery of a typed message: its identifier and its payload.
template <class Payload>
struct GDelivery {
    GMessageID message;
    Payload* payload;
};

template <class Payload>
class GReceiverT;

// The subject of one registered signal: attaching, detaching and notifying all hold the
// signal's lock, so that subscriptions from other threads wait for a delivery.
template <class Message>
class GLockedSubject : public GSignal::Entry {
public:
    void Attach(GObserverT<Message>* observer) {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        subject_.Attach(observer);
    }
    void Detach(GObserverT<Message>* observer) {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        subject_.Detach(observer);
    }
    bool IsAttached(const GObserverT<Message>* observer) const {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        return subject_.IsAttached(observer);
    }
    void NotifyObservers(const Message& message) {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        subject_.NotifyObservers(message);
    }

private:
    GSubjectT<Message> subject_;
};

// A message that carries a Payload by reference: message `id` of this payload type, kept
// in the one registry of signals.
template <class Payload>
class GSignalT : public GLockedSubject<GDelivery<Payload>> {
public:
    // The signal of the identifier, made on first use.
    static GSignalT& Get(GMessageID message) {
        return static_cast<GSignalT&>(GSignal::GetInstance().FindOrCreate(
            message, typeid(Payload), [] { return std::unique_ptr<GSignal::Entry>(new GSignalT(message_tag{})); }));
    }
    // Delivers the payload to every receiver subscribed to `message`, in subscription order,
    // under the signal's lock; nothing happens when no one ever subscribed.
    static void Send(GMessageID message, Payload& payload) {
        if (auto* signal = static_cast<GSignalT*>(GSignal::GetInstance().Find(message, typeid(Payload)))) {
            signal->NotifyObservers(GDelivery<Payload>{message, &payload});
        }
    }

    void Subscribe(GReceiverT<Payload>* receiver) { this->Attach(receiver); }
    void UnSubscribe(GReceiverT<Payload>* receiver) { this->Detach(receiver); }
    bool IsSubscribed(const GReceiverT<Payload>* receiver) const { return this->IsAttached(receiver); }

private:
    struct message_tag {};
    explicit GSignalT(message_tag) {}
};

// An object that receives typed messages by identifier; it leaves every subscription when
// it is destroyed.
template <class Payload>
class GReceiverT : private GObserverT<GDelivery<Payload>> {
public:
    GReceiverT() = default;
    ~GReceiverT() override = default;

    virtual void Receive(GMessageID message, Payload& payload) = 0;
    virtual void Subscribe(GMessageID message) { GSignalT<Payload>::Get(message).Subscribe(this); }
    virtual void UnSubscribe(GMessageID message) { GSignalT<Payload>::Get(message).UnSubscribe(this); }

private:
    friend class GSignalT<Payload>;
    void Notify(GSubjectT<GDelivery<Payload>>&, const GDelivery<Payload>& delivery) override {
        Receive(delivery.message, *delivery.payload);
    }
};
