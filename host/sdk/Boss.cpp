/*
 * Implements the reference-counted host objects and the ledger that owns them. A boss maps
 * interface identifiers to objects and keeps one count per identifier, which QueryInterface and
 * the facets' AddRef and Release move. When an unkept boss's total reaches zero it asks its ledger
 * to drop it. The ledger owns every boss, reports nonzero counts as leaks, and runs a boss's
 * onDestroy hooks before deleting it.
 */
#include "Boss.h"

#include <algorithm>
#include <cstdio>

namespace host::sdk {

Boss::Boss(Ledger& ledger, std::string name, ClassID classID)
    : ledger_(ledger), name_(std::move(name)), class_(classID) {}

Boss::~Boss() = default;

void Boss::AddInterface(PMIID iid, IPMUnknown* object, const char* interfaceName) {
    // A second call with the same identifier replaces the earlier object; its count is left as it
    // was.
    interfaces_[iid] = object;
    if (interfaceName) ledger_.NameInterface(iid, interfaceName);
}

IPMUnknown* Boss::ProxyFor(PMIID iid) {
    // Each call makes a new proxy owned by this boss, so two calls for one identifier give two
    // proxies counting under the same identifier.
    auto proxy = std::make_unique<Facet<IPMUnknown>>(this, iid);
    IPMUnknown* raw = proxy.get();
    facets_.push_back(std::move(proxy));
    return raw;
}

IPMUnknown* Boss::QueryInterface(PMIID iid) {
    IPMUnknown* object = Find(iid);
    // The gate is asked only about interfaces that exist, and a refused query takes no reference.
    if (!object || ledger_.Refuses(iid)) return nullptr;
    AddRef(iid);
    return object;
}

IPMUnknown* Boss::Find(PMIID iid) const {
    const auto it = interfaces_.find(iid);
    return it == interfaces_.end() ? nullptr : it->second;
}

void Boss::AddRef(PMIID iid) { ++counts_[iid]; }

void Boss::Release(PMIID iid) {
    const int left = --counts_[iid];
    // An extra release is as much a fault as a missing one; it is reported, never hidden.
    if (left < 0) std::fprintf(stderr, "layout-host: %s released once too often on %s\n",
                               ledger_.InterfaceName(iid).c_str(), name_.c_str());
    // The total sums every interface, so a surplus release on one can offset a held reference on
    // another. Drop deletes this boss, so nothing may follow it.
    if (!kept_ && Count() <= 0) ledger_.Drop(this);
}

int Boss::Count() const {
    int total = 0;
    for (const auto& [iid, count] : counts_) total += count;
    return total;
}

void Boss::SetKept(bool kept) {
    kept_ = kept;
    // Unkeeping a boss with no references deletes it at once; the caller must not use it
    // afterwards.
    if (!kept_ && Count() <= 0) ledger_.Drop(this);
}

Boss* Boss::Of(const IPMUnknown* object) {
    const auto* facet = dynamic_cast<const FacetBase*>(object);
    return facet ? facet->GetBossObject() : nullptr;
}

Ledger::~Ledger() { Clear(); }

std::string Ledger::InterfaceName(PMIID iid) const {
    char hex[16];
    // Identifier 0xE02 with no registered name gives "interface (0xE02)".
    std::snprintf(hex, sizeof hex, "0x%X", unsigned(iid));
    const auto it = names_.find(iid);
    return (it == names_.end() ? std::string("interface") : it->second) + " (" + hex + ")";
}

std::vector<std::string> Ledger::Leaks() const {
    std::vector<std::string> leaks;
    for (const auto& boss : bosses_) {
        for (const auto& [iid, count] : boss->Counts()) {
            if (count == 0) continue;
            leaks.push_back(InterfaceName(iid) + " on " + boss->Name() + ": " +
                            (count > 0 ? std::to_string(count) + " reference(s) not released"
                                       : std::to_string(-count) + " release(s) too many"));
        }
    }
    return leaks;
}

bool Ledger::Holds(const Boss* boss) const {
    return std::any_of(bosses_.begin(), bosses_.end(), [&](const auto& b) { return b.get() == boss; });
}

void Ledger::Clear() {
    // Newest first: objects made later may refer to earlier ones.
    while (!bosses_.empty()) {
        std::unique_ptr<Boss> boss = std::move(bosses_.back());
        bosses_.pop_back();
        Destroy(std::move(boss));
    }
}

void Ledger::Drop(Boss* boss) {
    const auto it = std::find_if(bosses_.begin(), bosses_.end(), [&](const auto& b) { return b.get() == boss; });
    if (it == bosses_.end()) return;
    // The boss is taken off the list before its hooks run, so Holds already answers false for it
    // during them.
    std::unique_ptr<Boss> owned = std::move(*it);
    bosses_.erase(it);
    Destroy(std::move(owned));
}

void Ledger::Destroy(std::unique_ptr<Boss> boss) {
    // The boss is deleted when `boss` leaves scope, after every hook has run.
    for (auto& hook : boss->onDestroy) hook();
}

}  // namespace host::sdk
