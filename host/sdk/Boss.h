#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostsdk/IPMUnknown.h"

// The host's objects ("bosses"): each answers a set of interfaces and counts the references
// handed out per interface, so that anything not released is named by its interface.
namespace host::sdk {

class Boss;
class Ledger;

// Decides whether the host lacks an interface right now (fault injection); may be empty.
using InterfaceGate = std::function<bool(PMIID iid)>;

// One interface of a boss: every reference taken through it is counted under its identifier.
class FacetBase {
public:
    FacetBase(Boss* boss, PMIID iid) : boss_(boss), iid_(iid) {}
    virtual ~FacetBase() = default;
    Boss* GetBossObject() const { return boss_; }
    PMIID Iid() const { return iid_; }

protected:
    Boss* boss_;
    PMIID iid_;
};

// A host implementation of interface I on a boss.
template <class I>
class Facet : public I, public FacetBase {
public:
    explicit Facet(Boss* boss, PMIID iid = I::kDefaultIID) : FacetBase(boss, iid) {}
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override;
    void Release() const override;
};

class Boss {
public:
    // `name` names the object in reports ("document Letter.lhd").
    Boss(Ledger& ledger, std::string name, ClassID classID = kInvalidClass);
    virtual ~Boss();
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    // Adds a host facet that answers its own interface under the name `interfaceName`.
    template <class F>
    F* AddFacet(std::unique_ptr<F> facet, const char* interfaceName) {
        F* raw = facet.get();
        AddInterface(raw->Iid(), raw, interfaceName);
        facets_.push_back(std::move(facet));
        return raw;
    }
    // Adds an interface answered by `object` (a facet or a plug-in's implementation), not owned.
    void AddInterface(PMIID iid, IPMUnknown* object, const char* interfaceName);
    // What a plug-in implementation sees as its boss: counts its own references under `iid`.
    IPMUnknown* ProxyFor(PMIID iid);

    // The interface with a new reference, or null when missing or refused by the fault gate.
    IPMUnknown* QueryInterface(PMIID iid);
    // The interface without a reference and without faults: the host's own access.
    IPMUnknown* Find(PMIID iid) const;
    template <class I>
    I* Get() const { return static_cast<I*>(Find(I::kDefaultIID)); }

    void AddRef(PMIID iid);
    void Release(PMIID iid);
    int Count() const;
    const std::map<PMIID, int>& Counts() const { return counts_; }

    // A kept boss lives on at zero references until the host lets it go; an unkept one goes
    // with its last reference.
    void SetKept(bool kept);

    ClassID GetClass() const { return class_; }
    const std::string& Name() const { return name_; }
    Ledger& GetLedger() const { return ledger_; }
    // The boss behind an interface pointer the host handed out; null for anything else.
    static Boss* Of(const IPMUnknown* object);

    // Called before the interfaces go (plug-in implementations are destroyed here).
    std::vector<std::function<void()>> onDestroy;

private:
    Ledger& ledger_;
    std::string name_;
    ClassID class_;
    bool kept_ = true;
    std::map<PMIID, IPMUnknown*> interfaces_;
    std::map<PMIID, int> counts_;
    std::vector<std::unique_ptr<FacetBase>> facets_;
};

// Every live boss, with the names of the interfaces, and the fault gate they consult.
class Ledger {
public:
    ~Ledger();
    // Makes a boss owned by the ledger; it goes when unkept at zero references or at Clear.
    template <class B, class... Args>
    B* Make(Args&&... args) {
        auto boss = std::make_unique<B>(*this, std::forward<Args>(args)...);
        B* raw = boss.get();
        bosses_.push_back(std::move(boss));
        return raw;
    }
    void SetGate(InterfaceGate gate) { gate_ = std::move(gate); }
    bool Refuses(PMIID iid) const { return gate_ && gate_(iid); }

    void NameInterface(PMIID iid, const char* name) { names_[iid] = name; }
    std::string InterfaceName(PMIID iid) const;

    // "IDocument (0xE02) on document A.lhd: 1 reference not released", one per interface and object.
    std::vector<std::string> Leaks() const;
    // True while `boss` is alive.
    bool Holds(const Boss* boss) const;
    // Destroys every boss (at the host's end, after the check).
    void Clear();

private:
    friend class Boss;
    void Drop(Boss* boss);
    // Runs the boss's onDestroy hooks, then lets it go.
    static void Destroy(std::unique_ptr<Boss> boss);

    std::vector<std::unique_ptr<Boss>> bosses_;
    std::map<PMIID, std::string> names_;
    InterfaceGate gate_;
};

template <class I>
IPMUnknown* Facet<I>::QueryInterface(PMIID iid) const { return boss_->QueryInterface(iid); }
template <class I>
void Facet<I>::AddRef() const { boss_->AddRef(iid_); }
template <class I>
void Facet<I>::Release() const { boss_->Release(iid_); }

}  // namespace host::sdk
