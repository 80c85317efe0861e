/*
 * Exercises typed signals: GSignalT<Job>::Send hands one Job by reference to each receiver
 * subscribed to a message identifier. Each JobReceiver appends its name and the identifier, so the
 * Job records who saw it and in what order. The tests check subscription order and unsubscribing,
 * and that typed and untyped signals of one identifier stay apart in the single registry. They
 * also check that receivers destroyed mid-delivery are skipped, and that subscribing from another
 * thread waits until a delivery ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/GReceiver.h"

namespace {

struct Job {
    std::string name;
    std::vector<std::string> seenBy;
};

class JobReceiver : public GReceiverT<Job> {
public:
    explicit JobReceiver(std::string name) : name_(std::move(name)) {}
    // Writes "name:message" into the shared Job, then runs onReceive so a test can act in the
    // middle of a delivery.
    void Receive(GMessageID message, Job& job) override {
        job.seenBy.push_back(name_ + ":" + std::to_string(message));
        if (onReceive) onReceive();
    }
    std::function<void()> onReceive;

private:
    std::string name_;
};

class EmptyReceiver : public GReceiver {
public:
    int count = 0;
    void Receive(GMessageID) override { ++count; }
};

TEST(SignalPayload, PayloadTravelsByReferenceToSubscribersInOrder) {
    JobReceiver a("a"), b("b"), other("other");
    // b subscribes before a, and the result expects b first, so delivery follows subscription
    // order, not construction order.
    b.Subscribe(106);
    a.Subscribe(106);
    other.Subscribe(107);
    Job job{"x", {}};
    // The receiver subscribed to 107 never appears, because only subscribers of 106 receive this
    // send.
    GSignalT<Job>::Send(106, job);
    EXPECT_EQ(job.seenBy, (std::vector<std::string>{"b:106", "a:106"}));
    EXPECT_TRUE(GSignalT<Job>::Get(106).IsSubscribed(&a));
    a.UnSubscribe(106);
    EXPECT_FALSE(GSignalT<Job>::Get(106).IsSubscribed(&a));
    job.seenBy.clear();
    GSignalT<Job>::Send(106, job);
    EXPECT_EQ(job.seenBy, std::vector<std::string>{"b:106"});
}

TEST(SignalPayload, OneRegistryKeepsKindsOfTheSameIdentifierApart) {
    JobReceiver typed("typed");
    EmptyReceiver empty;
    typed.Subscribe(106);
    empty.Subscribe(106);
    // Both receivers subscribed to 106. The untyped send reaches only EmptyReceiver, and the typed
    // send below reaches only the JobReceiver, leaving count at 1.
    GSignal::GetInstance().Send(106);
    EXPECT_EQ(empty.count, 1);
    Job job;
    GSignalT<Job>::Send(106, job);
    EXPECT_EQ(job.seenBy.size(), 1u);
    EXPECT_EQ(empty.count, 1);
    // The same signal object each time it is looked up.
    EXPECT_EQ(&GSignalT<Job>::Get(106), &GSignalT<Job>::Get(106));
    // The typed entry for 106 is a different registry entry from the untyped one, which is found
    // under typeid(void).
    EXPECT_NE(static_cast<GSignal::Entry*>(&GSignalT<Job>::Get(106)), GSignal::GetInstance().Find(106, typeid(void)));
}

TEST(SignalPayload, ReceiverThatDiesOrLeavesDuringDeliveryIsNotCalled) {
    auto first = std::make_unique<JobReceiver>("first");
    auto second = std::make_unique<JobReceiver>("second");
    first->Subscribe(200);
    second->Subscribe(200);
    // second is destroyed from inside first's Receive, during the same Send. It must then be
    // skipped, so only "first:200" is recorded.
    first->onReceive = [&] { second.reset(); };
    Job job;
    GSignalT<Job>::Send(200, job);
    EXPECT_EQ(job.seenBy, std::vector<std::string>{"first:200"});
    first.reset();
    job.seenBy.clear();
    GSignalT<Job>::Send(200, job);
    EXPECT_TRUE(job.seenBy.empty());
    GSignalT<Job>::Send(4711, job);  // never subscribed: nothing, no signal made
    // Send to an identifier without subscribers creates no registry entry, so Find still returns
    // null.
    EXPECT_EQ(GSignal::GetInstance().Find(4711, typeid(Job)), nullptr);
}

TEST(SignalPayload, SubscribingFromAnotherThreadWaitsForTheDelivery) {
    JobReceiver a("a");
    a.Subscribe(300);
    JobReceiver late("late");
    std::thread subscriber;
    a.onReceive = [&] {
        // The thread starts inside the delivery, so its Subscribe competes with the lock that Send
        // holds.
        subscriber = std::thread([&] { late.Subscribe(300); });
        // The other thread can't attach while this delivery holds the signal's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(GSignalT<Job>::Get(300).IsSubscribed(&late));
    };
    Job job;
    GSignalT<Job>::Send(300, job);
    // After Send returns, the thread has attached late, but late got no part of the delivery
    // already running.
    subscriber.join();
    EXPECT_TRUE(GSignalT<Job>::Get(300).IsSubscribed(&late));
    EXPECT_EQ(job.seenBy, std::vector<std::string>{"a:300"});
}

}  // namespace
