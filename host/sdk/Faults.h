#pragma once

#include <string>
#include <vector>

#include "hostsdk/PMTypes.h"

// Injected failures, so that every failure path of a plug-in can be reached on purpose.
// A fault is "KIND" or "KIND:0xID", optionally followed by "@N": then it strikes from its
// N-th occasion on (the earlier ones succeed). Kinds:
//   class:ID      the host lacks the class: creating a command or object of it answers null
//   iface:ID      every object and utility lacks the interface (QueryInterface answers null)
//   process:ID    processing a command of the class answers failure
//   save          saving a document fails        save-book   saving a book fails
//   open          opening a document fails       package     packaging fails
//   report        writing a package report fails read-joboptions  reading job options fails
//   page-range    parsing a page range fails     active-book the application answers no active book
namespace host::sdk {

class Faults {
public:
    enum class Kind { Class, Interface, Process, Save, SaveBook, Open, Package, Report, ReadJobOptions, PageRange,
                      ActiveBook };

    // Adds one fault from its name; false with a reason for a name it does not know.
    bool Add(const std::string& name, std::string* error = nullptr);
    void Clear() { faults_.clear(); }
    // True when a fault of this kind (and identifier, for the kinds with one) strikes now;
    // every call is one occasion of the faults that match.
    bool Strikes(Kind kind, std::uint32_t id = 0);
    // The names this host understands, for usage texts.
    static const char* Help();

private:
    struct Fault {
        Kind kind;
        std::uint32_t id;
        int from;  // the first occasion that fails, from 1
        int seen;
    };
    std::vector<Fault> faults_;
};

}  // namespace host::sdk
