// mrvprefs: inspect and change preference files from the command line.
//   mrvprefs dump FILE                 every group, key and value as one JSON object
//   mrvprefs get FILE GROUP KEY        one value
//   mrvprefs set FILE GROUP KEY VALUE  change one value (written as UTF-16)
//   mrvprefs remove FILE GROUP [KEY]   remove a key, or a whole group
// Reading and writing follow the shared file's lock protocol, so the files of running
// programs can be used safely. Exit codes: 0 done, 1 no such key, 2 bad arguments or file.
#include <iostream>
#include <string>
#include <vector>

#include "Json.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"
#include "prefs/GPrefSharedFileModule.h"

namespace {

constexpr int kMissing = 1;
constexpr int kFailed = 2;

int Usage() {
    std::cerr << "usage: mrvprefs dump FILE\n"
                 "       mrvprefs get FILE GROUP KEY\n"
                 "       mrvprefs set FILE GROUP KEY VALUE\n"
                 "       mrvprefs remove FILE GROUP [KEY]\n";
    return kFailed;
}

// Reads the file under the read lock; unlike the module's constructor, errors are raised.
void ReadExisting(GPrefSharedFileModule& prefs) {
    if (!platform::FileExists(prefs.GetPathName())) {
        throw GSimpleException(kErrFileNotFound);
    }
    prefs.Refresh();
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

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    const std::string& command = args[0];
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
    return Usage();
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
