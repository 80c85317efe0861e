// mrvprefs: inspect and change preference files from the command line.
//   mrvprefs dump FILE                 every group, key and value as one JSON object
//   mrvprefs get FILE GROUP KEY        one value
//   mrvprefs set FILE GROUP KEY VALUE  change one value (written as UTF-16)
//   mrvprefs remove FILE GROUP [KEY]   remove a key, or a whole group
// Reading and writing follow the shared file's lock protocol, so the files of running
// programs can be used safely. Exit codes: 0 done, 1 no such key, 2 bad arguments or file.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Json.h"
#include "Usage.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"

namespace {

constexpr int kMissing = 1;
constexpr int kFailed = 2;

const char kUsage[] =
    "usage: mrvprefs dump FILE\n"
    "       mrvprefs get FILE GROUP KEY\n"
    "       mrvprefs set FILE GROUP KEY VALUE\n"
    "       mrvprefs remove FILE GROUP [KEY]\n";

const char kHelp[] =
    "usage: mrvprefs dump FILE\n"
    "       mrvprefs get FILE GROUP KEY\n"
    "       mrvprefs set FILE GROUP KEY VALUE\n"
    "       mrvprefs remove FILE GROUP [KEY]\n"
    "Inspects and changes preference files under the shared file's lock protocol.\n"
    "  dump    every group, key and value as one JSON object\n"
    "  get     one value\n"
    "  set     changes one value (the file is written as UTF-16)\n"
    "  remove  removes a key, or a whole group\n"
    "Exit codes: 0 done, 1 no such key (or nothing to remove), 2 bad usage or a file that can't be read or written.\n";

int Usage(const std::string& reason) { return tools::UsageError("mrvprefs", reason, kUsage); }

// Reads the file under the read lock; unlike the module's constructor, errors are raised.
void ReadExisting(GPrefSharedFileModule& prefs) {
    if (!platform::FileExists(prefs.GetPathName())) {
        throw GSimpleException(kErrFileNotFound);
    }
    prefs.Refresh();
    // The reader keeps what it understood, which for a file of another kind is nothing.
    GPrefDictionary document;
    if (!GPrefTextFormat::ReadDocument(platform::ReadWholeFile(prefs.GetPathName()).View(), nullptr, document))
        throw std::runtime_error("not a preference file");
}

int Dump(GPrefSharedFileModule& prefs) {
    ReadExisting(prefs);
    std::string out = "{";
    const char* groupSeparator = "\n  ";
    for (const auto& [group, entries] : prefs.GetDictionary()) {
        if (entries.empty()) continue;
        out += groupSeparator + JsonString(group.Bytes()) + ": {";
        const char* entrySeparator = "\n    ";
        for (const auto& [key, value] : entries) {
            out += entrySeparator + JsonString(key.Bytes()) + ": " + JsonString(value.ToUtf8());
            entrySeparator = ",\n    ";
        }
        out += "\n  }";
        groupSeparator = ",\n  ";
    }
    std::cout << out << (out.size() > 1 ? "\n}\n" : "}\n");
    return 0;
}

int Get(GPrefSharedFileModule& prefs, const GBuffer& group, const GBuffer& key) {
    ReadExisting(prefs);
    if (!prefs.Has(group, key)) {
        std::cerr << "mrvprefs: no key \"" << key.Bytes() << "\" in group \"" << group.Bytes() << "\"\n";
        return kMissing;
    }
    std::cout << prefs.Get(group, key).ToUtf8() << "\n";
    return 0;
}

// The number of arguments after the command: at least, at most.
struct Command {
    const char* name;
    std::size_t least, most;
    const char* takes;
};
constexpr Command kCommands[] = {{"dump", 1, 1, "FILE"},
                                 {"get", 3, 3, "FILE GROUP KEY"},
                                 {"set", 4, 4, "FILE GROUP KEY VALUE"},
                                 {"remove", 2, 3, "FILE GROUP [KEY]"}};

int Run(const std::vector<std::string>& args) {
    if (tools::AsksForHelp(args)) return tools::Help(kHelp);
    if (args.empty()) return Usage("no command given");
    const std::string& command = args[0];
    const Command* known = nullptr;
    for (const Command& c : kCommands)
        if (command == c.name) known = &c;
    if (!known) return Usage("unknown command '" + command + "'");
    const std::size_t given = args.size() - 1;
    if (given < known->least || given > known->most)
        return Usage("'" + command + "' takes " + known->takes + ", but " + std::to_string(given) +
                     (given == 1 ? " argument was" : " arguments were") + " given");
    GPrefSharedFileModule prefs(GPathName::FromUtf8(args[1]), GEncoding::UTF16());
    if (command == "dump" && args.size() == 2) return Dump(prefs);
    if (command == "get" && args.size() == 4) return Get(prefs, args[2], args[3]);
    if (command == "set" && args.size() == 5) {
        const GString value = GString::FromUtf8(args[4]);
        prefs.LockedUpdate([&](GPrefModule& m) { m.Set(args[2], args[3], value); });
        return 0;
    }
    if (command == "remove" && (args.size() == 3 || args.size() == 4)) {
        bool found = false;
        prefs.LockedUpdate([&](GPrefModule& m) {
            GTable<GBuffer> keys;
            m.GetGroupPreferences(args[2], keys);
            found = args.size() == 3 ? !keys.empty() : m.Has(args[2], args[3]);
            if (!found) return;
            if (args.size() == 3) m.RemoveGroup(args[2]);
            else m.Remove(args[2], args[3]);
        });
        if (!found) {
            std::cerr << "mrvprefs: nothing to remove\n";
            return kMissing;
        }
        return 0;
    }
    return Usage("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(platform::ProgramArguments(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "mrvprefs: " << argv[2] << ": " << e.what() << "\n";  // errors come only once FILE is given
        return kFailed;
    }
}
