#pragma once

#include <algorithm>
#include <vector>

template <class Message>
class GSubjectT;

// Receives the messages of the subjects it is attached to. Detaches itself from all of
// them when it is destroyed, so a subject never calls a dead observer.
template <class Message>
class GObserverT {
public:
    GObserverT() = default;
    GObserverT(const GObserverT&) = delete;
    GObserverT& operator=(const GObserverT&) = delete;
    virtual ~GObserverT() {
        // Detach works on a copy: each subject removes itself from subjects_.
        const std::vector<GSubjectT<Message>*> subjects = subjects_;
        for (GSubjectT<Message>* subject : subjects) subject->Detach(this);
    }

    virtual void Notify(GSubjectT<Message>& subject, const Message& message) = 0;

private:
    friend class GSubjectT<Message>;
    std::vector<GSubjectT<Message>*> subjects_;
};

// Calls its observers in the order they were attached. Observers may attach or detach
// (themselves or others) while they are called: a detached observer is not called again,
// one attached during a notification waits for the next.
template <class Message>
class GSubjectT {
public:
    GSubjectT() = default;
    GSubjectT(const GSubjectT&) = delete;
    GSubjectT& operator=(const GSubjectT&) = delete;
    virtual ~GSubjectT() {
        while (!observers_.empty()) Detach(observers_.back());
    }

    void Attach(GObserverT<Message>* observer) {
        if (!observer || IsAttached(observer)) return;
        observers_.push_back(observer);
        observer->subjects_.push_back(this);
    }
    void Detach(GObserverT<Message>* observer) {
        const auto it = std::find(observers_.begin(), observers_.end(), observer);
        if (it == observers_.end()) return;
        observers_.erase(it);
        auto& back = observer->subjects_;
        back.erase(std::find(back.begin(), back.end(), this));
    }
    bool IsAttached(const GObserverT<Message>* observer) const {
        return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
    }
    bool HasObservers() const { return !observers_.empty(); }

    void NotifyObservers(const Message& message) {
        const std::vector<GObserverT<Message>*> snapshot = observers_;
        for (GObserverT<Message>* observer : snapshot) {
            if (IsAttached(observer)) observer->Notify(*this, message);
        }
    }

private:
    std::vector<GObserverT<Message>*> observers_;
};
