#pragma once

#include <utility>

#include "PMTypes.h"

// Every host interface. An object answers each of its interfaces by identifier; every
// interface obtained through QueryInterface, a Query... call or a Create... call carries a
// reference that its holder releases once.
class IPMUnknown {
public:
    // The object's interface `iid` with a new reference, or null when the object lacks it.
    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

protected:
    virtual ~IPMUnknown() = default;
};

// Holds one reference to an interface and releases it when it goes, on every path.
// Adopts what it is given; copies are not allowed (they would need an AddRef), moves are.
template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a reference that the caller obtained (a Query... or Create... answer).
    explicit InterfacePtr(T* adopted) : p_(adopted) {}
    // Asks `from` for its interface `iid` (T's own identifier by default); null stays null.
    explicit InterfacePtr(const IPMUnknown* from, PMIID iid = T::kDefaultIID)
        : p_(from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr) {}
    InterfacePtr(InterfacePtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr&& other) noexcept {
        if (this != &other) reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    InterfacePtr(const InterfacePtr&) = delete;
    InterfacePtr& operator=(const InterfacePtr&) = delete;
    ~InterfacePtr() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the held reference and adopts `adopted`.
    void reset(T* adopted = nullptr) {
        T* old = std::exchange(p_, adopted);
        if (old) old->Release();
    }
    // Hands the reference to the caller, who releases it.
    T* forget() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// The base of a plug-in's implementation of a host interface: the implementation lives on
// a host object (its boss), which answers the other interfaces and owns the count.
template <class T>
class CPMUnknown : public T {
public:
    explicit CPMUnknown(IPMUnknown* boss) : boss_(boss) {}

    IPMUnknown* QueryInterface(PMIID iid) const override { return boss_->QueryInterface(iid); }
    void AddRef() const override { boss_->AddRef(); }
    void Release() const override { boss_->Release(); }

    IPMUnknown* GetBoss() const { return boss_; }

private:
    IPMUnknown* boss_;
};
