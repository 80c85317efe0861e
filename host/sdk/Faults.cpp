/*
 * Parses fault names into a list of armed faults, and each call of Strikes says whether one of
 * them fires now. A name is split at '@' for its first occasion, then at ':' for its identifier,
 * and its kind is looked up in the kind table, which also decides whether an identifier is
 * required. Each Strikes call advances the counter of every fault that matches its kind and
 * identifier.
 */
#include "Faults.h"

#include <cstdlib>

namespace host::sdk {
namespace {

struct KindName {
    const char* name;
    Faults::Kind kind;
    bool needsId;
};
// needsId decides for each kind whether a ':ID' part is required or refused, and Help lists the
// kinds in this order.
constexpr KindName kKinds[] = {
    {"class", Faults::Kind::Class, true},        {"iface", Faults::Kind::Interface, true},
    {"process", Faults::Kind::Process, true},    {"save", Faults::Kind::Save, false},
    {"save-book", Faults::Kind::SaveBook, false}, {"open", Faults::Kind::Open, false},
    {"package", Faults::Kind::Package, false},   {"report", Faults::Kind::Report, false},
    {"read-joboptions", Faults::Kind::ReadJobOptions, false},
    {"page-range", Faults::Kind::PageRange, false}, {"active-book", Faults::Kind::ActiveBook, false},
};

bool ParseNumber(const std::string& text, unsigned long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-zero octal. Any trailing character fails the
    // parse, so '0x25zz' is refused.
    value = std::strtoul(text.c_str(), &end, 0);
    return end && *end == '\0';
}

}  // namespace

bool Faults::Add(const std::string& name, std::string* error) {
    std::string text = name;
    unsigned long from = 1;
    if (const auto at = text.find('@'); at != std::string::npos) {
        // 'save@3' yields from 3 and leaves text as 'save'. An occasion of 0 is refused.
        if (!ParseNumber(text.substr(at + 1), from) || from < 1) {
            if (error) *error = "bad occasion in fault '" + name + "'";
            return false;
        }
        text.resize(at);
    }
    const auto colon = text.find(':');
    const std::string kindText = text.substr(0, colon);
    for (const KindName& k : kKinds) {
        if (kindText != k.name) continue;
        unsigned long id = 0;
        const bool hasId = colon != std::string::npos;
        // 'process:0x2505@2' passes with id 0x2505. 'process' alone fails because the kind needs
        // an identifier, and 'save:1' fails because save takes none.
        if (hasId != k.needsId || (hasId && !ParseNumber(text.substr(colon + 1), id))) {
            if (error) *error = k.needsId ? "fault '" + name + "' needs an identifier, such as " + k.name + ":0x2505"
                                          : "fault '" + name + "' takes no identifier";
            return false;
        }
        faults_.push_back({k.kind, std::uint32_t(id), int(from), 0});
        return true;
    }
    if (error) *error = "unknown fault '" + name + "' (" + Help() + ")";
    return false;
}

bool Faults::Strikes(Kind kind, std::uint32_t id) {
    bool strikes = false;
    for (Fault& f : faults_) {
        if (f.kind != kind || f.id != id) continue;
        // seen keeps counting after the fault first strikes. With from 3, calls 1 and 2 answer
        // false and every later call answers true. Kinds without an identifier match only id 0,
        // the default.
        if (++f.seen >= f.from) strikes = true;
    }
    return strikes;
}

const char* Faults::Help() {
    static const std::string help = [] {
        std::string text;
        for (const KindName& k : kKinds) {
            if (!text.empty()) text += ", ";
            text += k.name;
            if (k.needsId) text += ":ID";
        }
        return text + "; each optionally @N to strike from the N-th occasion";
    }();
    return help.c_str();
}

}  // namespace host::sdk
