/*
 * Tests message broadcast through GSignal and the typed subject and observer pair. Each Recorder
 * logs its deliveries as "name:message" into the shared gCalls, so a test can compare both who
 * received a message and in what order. Each test clears the log first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/GIdleTick.h"
#include "foundation/GObserverT.h"
#include "foundation/GReceiver.h"

namespace {

// One log shared by all recorders and kept across tests in the process, hence the clear at the
// start of each test.
std::vector<std::string> gCalls;

class Recorder : public GReceiver {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void Receive(GMessageID message) override {
        gCalls.push_back(name_ + ":" + std::to_string(message));
        // Lets a test run code in the middle of a delivery, for example to destroy other
        // receivers.
        if (onReceive) onReceive();
    }
    std::function<void()> onReceive;

private:
    std::string name_;
};

TEST(Receiver, IdleTickReachesSubscribersInOrderAndOnlyThem) {
    gCalls.clear();
    Recorder a("a"), b("b"), c("c");
    b.Subscribe(kIdleTickMessage);
    a.Subscribe(kIdleTickMessage);
    c.Subscribe(7);
    SendIdleTick();
    // Delivery follows subscription order, b before a, not declaration order, and c, subscribed
    // only to 7, gets no tick.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b:101", "a:101"}));
    b.UnSubscribe(kIdleTickMessage);
    gCalls.clear();
    SendIdleTick();
    GSignal::GetInstance().Send(7);
    // After unsubscribing, b is left out of the next tick, and a direct Send of 7 reaches only c.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:101", "c:7"}));
}

TEST(Receiver, ReceiversMayLeaveOrDieWhileTheMessageIsSent) {
    gCalls.clear();
    auto first = std::make_unique<Recorder>("first");
    auto second = std::make_unique<Recorder>("second");
    auto third = std::make_unique<Recorder>("third");
    first->Subscribe(9);
    second->Subscribe(9);
    third->Subscribe(9);
    // The first destroys the second and unsubscribes itself; the third still gets it.
    first->onReceive = [&] {
        // second is destroyed while the send is still going and while it is still subscribed, so
        // the rest of the broadcast must skip it.
        second.reset();
        first->UnSubscribe(9);
    };
    GSignal::GetInstance().Send(9);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first:9", "third:9"}));
    EXPECT_FALSE(GSignal::GetInstance().IsSubscribed(9, first.get()));
    // Destroying third takes away its subscription, so the next send reaches no one.
    third.reset();
    gCalls.clear();
    GSignal::GetInstance().Send(9);
    EXPECT_TRUE(gCalls.empty());
}

struct Counter : GObserverT<int> {
    int sum = 0;
    void Notify(GSubjectT<int>&, const int& m) override { sum += m; }
};

TEST(Receiver, SubjectAndObserverForgetEachOtherWhenEitherEnds) {
    Counter kept;
    {
        GSubjectT<int> subject;
        auto gone = std::make_unique<Counter>();
        subject.Attach(&kept);
        subject.Attach(gone.get());
        subject.Attach(&kept);  // twice is once
        // gone is destroyed while still attached, so NotifyObservers must skip it; kept, attached
        // twice, counts 5 only once.
        gone.reset();
        subject.NotifyObservers(5);
        EXPECT_EQ(kept.sum, 5);
    }
    // The ended subject is forgotten: the observer goes on with another one.
    GSubjectT<int> other;
    other.Attach(&kept);
    other.NotifyObservers(2);
    // The 5 from the first subject plus the 2 from this one gives 7.
    EXPECT_EQ(kept.sum, 7);
}

}  // namespace
