#pragma once

#include <map>
#include <memory>

#include "GObserverT.h"

// The empty message: only its identifier travels.
using GMessageID = int;

class GReceiver;

// The process-wide table of message identifiers and the receivers subscribed to them.
// Used from one thread (the program's main thread).
class GSignal {
public:
    static GSignal& GetInstance();

    void Subscribe(GMessageID message, GReceiver* receiver);
    void UnSubscribe(GMessageID message, GReceiver* receiver);
    bool IsSubscribed(GMessageID message, const GReceiver* receiver) const;
    // Calls every receiver subscribed to `message`, in subscription order.
    void Send(GMessageID message);

private:
    class Subject;
    std::map<GMessageID, std::unique_ptr<Subject>> subjects_;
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
