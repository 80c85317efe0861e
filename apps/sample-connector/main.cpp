// sample-connector PATH: a Connector program as the companion starts it. It copies the file
// or package folder it is given into ~/Connector Output/<Connector name>/ (the user's profile
// folder on Windows, and the Connector's name as a safe folder name), one folder deeper
// when that name is taken already, so that no delivery overwrites another, and prints where
// it went. The Connector's name comes from the environment (MORVALE_CONNECTOR_NAME).
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Usage.h"

#include "export/GCPTExportPaths.h"
#include "foundation/GFileSystemBase.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace {

// A name that stays one folder that every system takes, as the plug-in makes it.
std::string FolderName(const std::string& name) {
    if (name.empty()) return "Unnamed Connector";
    return GCPTExportPaths::SafeFolderName(GString::FromUtf8(name)).ToUtf8();
}

// Windows has no HOME: the user's profile folder is the home there.
std::string HomeFolder() {
#ifdef _WIN32
    return platform::GetEnvironment("USERPROFILE");
#else
    return platform::GetEnvironment("HOME");
#endif
}

// Puts the delivery at `target` unless something is there already: the name is claimed in
// one step (a file created exclusively, a folder made anew), so two Connectors started at
// once can't both take it.
bool DeliverTo(const fs::path& source, const fs::path& target) {
    std::error_code error;
    if (fs::is_directory(source)) {
        if (!fs::create_directory(target, error)) {
            if (error) throw fs::filesystem_error("can't make the folder", target, error);
            return false;
        }
        fs::copy(source, target, fs::copy_options::recursive);
        return true;
    }
    if (fs::exists(fs::symlink_status(target))) return false;
    fs::copy_file(source, target, fs::copy_options::none, error);
    if (error == std::errc::file_exists) return false;
    if (error) throw fs::filesystem_error("can't copy", source, target, error);
    return true;
}

}  // namespace

const char kUsage[] = "usage: sample-connector PATH\n";
const char kHelp[] =
    "usage: sample-connector PATH\n"
    "A Connector program as the companion starts it: copies the file or package folder PATH into\n"
    "~/Connector Output/<Connector name>/ (one uniquely named folder deeper when the name is taken)\n"
    "and prints where it went. The Connector's name comes from MORVALE_CONNECTOR_NAME.\n"
    "Exit codes: 0 delivered, 1 nothing at PATH or a failed copy, 2 bad usage.\n";

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    if (tools::AsksForHelp(args)) return tools::Help(kHelp);
    if (args.size() != 1)
        return tools::UsageError("sample-connector",
                                 args.empty() ? std::string("no PATH given")
                                              : "one PATH is taken, but " + std::to_string(args.size()) + " arguments were given",
                                 kUsage);
    try {
        // The argument in UTF-8 (from the wide command line on Windows), opened by its wide name there.
        const fs::path source = fs::u8path(args[0]);
        if (!fs::exists(source)) {
            std::cerr << "sample-connector: nothing at " << args[0] << "\n";
            return 1;
        }
        const std::string home = HomeFolder();
        if (home.empty()) throw std::runtime_error("no home folder");
        fs::path folder = fs::u8path(home) / "Connector Output" / fs::u8path(FolderName(platform::GetEnvironment("MORVALE_CONNECTOR_NAME")));
        fs::create_directories(folder);
        fs::path target = folder / source.filename();
        if (!DeliverTo(source, target)) {
            // A new unique folder is this delivery's own.
            target = fs::u8path(GFileSystemBase::CreateUniqueFolder(GPathName::FromUtf8(folder.u8string())).ToUtf8()) / source.filename();
            if (!DeliverTo(source, target)) throw fs::filesystem_error("taken meanwhile", target, std::make_error_code(std::errc::file_exists));
        }
        std::cout << target.u8string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "sample-connector: " << e.what() << "\n";
        return 1;
    }
}
