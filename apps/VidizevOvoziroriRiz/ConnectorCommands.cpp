/*
 * Runs the "connector" subcommands over ConnectorRegistry, with RunConnectorCommand passing the
 * remaining arguments to Add, List, Remove or Set. Add parses its options and checks that the name
 * is free. It then makes a numbered cache folder holding a symbolic link to the program, and a
 * uniquely named settings folder holding a password-encrypted settings archive. Last it adds the
 * registry record, and it removes everything it made if no record results. List prints registry
 * entries or offered Connectors as a JSON array. Remove and Set act on the record with the given
 * name, answering kNotFound when there is none.
 */
#include "ConnectorCommands.h"

#include "Usage.h"

#include <climits>
#include <functional>
#include <iostream>

#include "IdleLoop.h"
#include "Json.h"
#include "SettingsArchive.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "foundation/GException.h"
#include "foundation/GUniqueID.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "prefs/GPrefTextFormat.h"

namespace {

constexpr int kNotFound = 1;
constexpr int kBadUsage = 2;

const char kConnectorUsage[] =
    "usage: VidizevOvoziroriRiz connector add NAME --pdf-settings TEXT --joboptions FILE\n"
    "           [--plugin-settings FILE] [--application PATH] [--cache-number N]\n"
    "           [--virtual] [--inactive] [--not-plugin]\n"
    "       VidizevOvoziroriRiz connector list [--offered]\n"
    "       VidizevOvoziroriRiz connector remove NAME\n"
    "       VidizevOvoziroriRiz connector set NAME KEY VALUE\n";

// Prints the reason and then this usage text on stderr, and returns tools::UsageError's code.
int Usage(const std::string& reason) { return tools::UsageError("VidizevOvoziroriRiz", reason, kConnectorUsage); }

// Used for failures that are not about the command's shape; the message goes to stderr and the
// exit code is kBadUsage.
int Fail(const std::string& message) {
    std::cerr << "VidizevOvoziroriRiz: " << message << "\n";
    return kBadUsage;
}

// An absolute path is returned as it is; a relative one is joined onto the current folder. For
// example, "a/b" run in /home/x gives /home/x/a/b.
GPathName Absolute(const std::string& path) {
    const GPathName p = GPathName::FromUtf8(path);
    if (platform::RootLength(p.GetNativeString()) > 0) return p;
    return platform::GetCurrentFolder().Child(GString::FromUtf8(path));
}

// The sample Connector beside this program.
GPathName SampleConnector() {
    // The name is "sample-connector" plus the platform's executable suffix, in the folder of the
    // running executable.
    return platform::GetExecutableFile().Parent().Child(std::string("sample-connector") + platform::kExecutableSuffix);
}

// The plug-in settings: the group "PluginSettings" of a preference document, or the defaults.
GDict PluginSettings(const std::string& file) {
    // With no file given, the defaults are UserSettings "true" and IncludeFilePackage "false",
    // both as strings. Otherwise a document that does not parse, or that lacks the group, throws
    // kErrFileNotFound.
    if (file.empty()) return {{GBuffer("UserSettings"), GString(u"true")}, {GBuffer("IncludeFilePackage"), GString(u"false")}};
    const GBuffer text = platform::ReadWholeFile(Absolute(file));
    GPrefDictionary document;
    if (!GPrefTextFormat::ReadDocument(text.View(), nullptr, document) || !document.count("PluginSettings")) {
        throw GCustomException(kErrFileNotFound, file + " is not a preference document with the group \"PluginSettings\"");
    }
    return document.at("PluginSettings");
}

// The cache subfolder of the Connector: the one asked for, or the first free number.
GPathName MakeCacheFolder(long long asked) {
    // A false answer from CreateFolder is taken to mean the number is taken. With no number asked,
    // the first n that can be created wins; with folders 1 and 2 present, that is 3.
    const GPathName cache = ConnectorRegistry::GetCacheFolder();
    platform::CreateFolder(cache, true);
    if (asked > 0) {
        const GPathName folder = cache.Child(std::to_string(asked));
        if (!platform::CreateFolder(folder)) throw GCustomException(kErrPlatform, "the cache folder " + folder.ToUtf8() + " is in use");
        return folder;
    }
    for (long long n = 1;; ++n) {
        const GPathName folder = cache.Child(std::to_string(n));
        if (platform::CreateFolder(folder)) return folder;
    }
}

int Add(const std::vector<std::string>& args) {
    // NAME must be the first argument, and it may not start with '-', so an option is never taken
    // for the name.
    if (args.empty() || args[0].empty() || args[0][0] == '-') return Usage("'connector add' needs a NAME first");
    const GString name = GString::FromUtf8(args[0]);
    std::string pdfSettings, jobOptions, pluginSettings, application;
    long long cacheNumber = 0;
    bool virtualPrinter = false, inactive = false, notPlugin = false, pdfGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that takes a value matches only when another argument follows. Otherwise it
        // falls through to the final Usage, which adds the hint "(a value missing?)". For example,
        // "add X --joboptions" ends with "does not take '--joboptions' there (a value missing?)".
        // When an option is repeated, its last value wins.
        const bool hasValue = i + 1 < args.size();
        if (a == "--pdf-settings" && hasValue) { pdfSettings = args[++i]; pdfGiven = true; }
        else if (a == "--joboptions" && hasValue) jobOptions = args[++i];
        else if (a == "--plugin-settings" && hasValue) pluginSettings = args[++i];
        else if (a == "--application" && hasValue) application = args[++i];
        else if (a == "--cache-number" && hasValue) {
            // The range starts at 1 because 0, the default, means "take the first free number".
            if (!ParseNumber(args[++i], 1, INT32_MAX, cacheNumber)) return Fail("--cache-number takes a number from 1 to 2147483647");
        }
        else if (a == "--virtual") virtualPrinter = true;
        else if (a == "--inactive") inactive = true;
        else if (a == "--not-plugin") notPlugin = true;
        else return Usage("'connector add' does not take '" + a + "'" + (hasValue ? "" : " there (a value missing?)"));
    }
    if (!pdfGiven) return Usage("'connector add' needs --pdf-settings TEXT");
    if (jobOptions.empty()) return Usage("'connector add' needs --joboptions FILE");
    const std::string taken = "a Connector named \"" + args[0] + "\" is registered already";
    // Early, to spare the folders; the add itself checks again under the registry's lock.
    if (ConnectorRecord existing; ConnectorRegistry().GetRecord(name, existing)) return Fail(taken);
    // The program must exist before anything is made. Without --application, it is the sample
    // Connector.
    const GPathName program = application.empty() ? SampleConnector() : Absolute(application);
    if (!platform::FileExists(program)) return Fail("no program at " + program.ToUtf8());
    const GPathName options = Absolute(jobOptions);
    // The settings are read before any folder is made, so a bad preference file leaves nothing
    // behind.
    const GDict settings = PluginSettings(pluginSettings);

    // What this add made, removed again when it does not end with a record.
    std::vector<GPathName> made;
    // On any early return or exception after this point, the destructor removes every path in
    // made, newest first, so each entry goes before the folder that holds it. Setting keep stops
    // this.
    struct Undo {
        std::vector<GPathName>& made;
        bool keep = false;
        ~Undo() {
            for (auto it = made.rbegin(); !keep && it != made.rend(); ++it) platform::RemoveFile(*it);
        }
    } undo{made};
    // Each path is pushed right after it is made, so a later step that throws still has it undone.
    const GPathName cacheFolder = MakeCacheFolder(cacheNumber);
    made.push_back(cacheFolder);
    // The record stores this link in the cache folder, named after the program's leaf name, rather
    // than the program's own path; Deliver starts the program through the link.
    const GPathName applicationPath = cacheFolder.Child(program.LeafName());
    platform::CreateSymbolicLink(program, applicationPath);
    made.push_back(applicationPath);
    // The folder is named by a fresh GUniqueID in hex, so each add gets its own settings folder.
    const GPathName settingsFolder = ConnectorRegistry::GetSettingsFolder().Child(GUniqueID().ToHex());
    platform::CreateFolder(settingsFolder, true);
    made.push_back(settingsFolder);
    const GPathName archive = settingsFolder.Child("ConnectorSettings.zip");
    WriteSettingsArchive(archive, settings, options, ConnectorArchivePassword::GetOrCreate());
    made.push_back(archive);

    ConnectorRecord record;
    record.ApplicationPath = applicationPath;
    record.ContextFilePath = archive;
    record.IsVirtualPrinter = virtualPrinter;
    record.IsPlugin = !notPlugin;
    record.PDFSettings = GString::FromUtf8(pdfSettings);
    record.ConnectorName = name;
    record.IsActive = !inactive;
    // AddNewRecord answers nothing when the name was taken in the meantime. In that case Undo
    // removes the folders, link and archive.
    const std::optional<GBuffer> key = ConnectorRegistry().AddNewRecord(name, record);
    if (!key) return Fail(taken);
    // Set only once the record exists, so the files stay.
    undo.keep = true;
    std::cout << key->Bytes() << "\n";
    return 0;
}

// Returns members that begin with a comma, to be appended after the "key" or "name" member inside
// an object.
std::string RecordJson(const ConnectorRecord& r) {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return ",\"ApplicationPath\":" + JsonString(r.ApplicationPath.ToUtf8()) +
           ",\"ContextFilePath\":" + JsonString(r.ContextFilePath.ToUtf8()) +
           ",\"IsVirtualPrinter\":" + flag(r.IsVirtualPrinter) + ",\"IsPlugin\":" + flag(r.IsPlugin) +
           ",\"PDFSettings\":" + JsonString(r.PDFSettings.ToUtf8()) +
           ",\"ConnectorName\":" + JsonString(r.ConnectorName.ToUtf8()) +
           ",\"ConnectorIconPath\":" + JsonString(r.ConnectorIconPath.ToUtf8()) + ",\"IsActive\":" + flag(r.IsActive);
}

int List(const std::vector<std::string>& args) {
    // Accepts no argument, or exactly "--offered".
    if (args.size() > 1 || (args.size() == 1 && args[0] != "--offered")) return Usage("'connector list' takes only --offered");
    std::string out = "[";
    // The first element is preceded by "\n  " and each later one by ",\n  ". An empty list prints
    // "[]", while one entry prints "[\n  {…}\n]".
    const char* separator = "\n  ";
    if (args.empty()) {
        for (const ConnectorRegistry::Entry& e : ConnectorRegistry().Entries()) {
            out += separator + ("{\"key\":" + JsonString(e.key.Bytes()) + ",\"name\":" + JsonString(e.name.ToUtf8()) +
                                RecordJson(ConnectorRegistry::RecordFrom(e.dict)) + "}");
            separator = ",\n  ";
        }
    } else {
        for (const ConnectorServices::OfferedConnector& c : ConnectorServices::GetOfferedConnectors()) {
            out += separator + ("{\"name\":" + JsonString(c.name.ToUtf8()) +
                                ",\"PDFSettings\":" + JsonString(c.pdfSettings.ToUtf8()) + "}");
            separator = ",\n  ";
        }
    }
    std::cout << out << (out.size() > 1 ? "\n]\n" : "]\n");
    return 0;
}

int Remove(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("'connector remove' takes one NAME");
    if (ConnectorRegistry().RemoveRecord(GString::FromUtf8(args[0]))) return 0;
    std::cerr << "VidizevOvoziroriRiz: no Connector named \"" << args[0] << "\"\n";
    return kNotFound;
}

int Set(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage("'connector set' takes NAME KEY VALUE");
    const std::string& key = args[1];
    const GString value = GString::FromUtf8(args[2]);
    bool flagValue = args[2] == "true";
    const bool isFlag = key == "IsVirtualPrinter" || key == "IsPlugin" || key == "IsActive";
    if (isFlag && args[2] != "true" && args[2] != "false") return Fail(key + " takes \"true\" or \"false\"");
    // The lambdas capture value and flagValue by reference; change is handed to ChangeRecord
    // within this same call.
    std::function<void(ConnectorRecord&)> change;
    // Path keys store the text as given; unlike in Add, no conversion to an absolute path happens
    // here.
    if (key == "ApplicationPath") change = [&](ConnectorRecord& r) { r.ApplicationPath = GPathName(value); };
    else if (key == "ContextFilePath") change = [&](ConnectorRecord& r) { r.ContextFilePath = GPathName(value); };
    else if (key == "ConnectorIconPath") change = [&](ConnectorRecord& r) { r.ConnectorIconPath = GPathName(value); };
    else if (key == "PDFSettings") change = [&](ConnectorRecord& r) { r.PDFSettings = value; };
    else if (key == "ConnectorName") change = [&](ConnectorRecord& r) { r.ConnectorName = value; };
    else if (key == "IsVirtualPrinter") change = [&](ConnectorRecord& r) { r.IsVirtualPrinter = flagValue; };
    else if (key == "IsPlugin") change = [&](ConnectorRecord& r) { r.IsPlugin = flagValue; };
    else if (key == "IsActive") change = [&](ConnectorRecord& r) { r.IsActive = flagValue; };
    else return Fail("unknown key \"" + key + "\"");
    if (ConnectorRegistry().ChangeRecord(GString::FromUtf8(args[0]), change)) return 0;
    std::cerr << "VidizevOvoziroriRiz: no Connector named \"" << args[0] << "\"\n";
    return kNotFound;
}

}  // namespace

int RunConnectorCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("'connector' needs add, list, remove or set");
    // Each subcommand gets the arguments after its own name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "add") return Add(rest);
    if (args[0] == "list") return List(rest);
    if (args[0] == "remove") return Remove(rest);
    if (args[0] == "set") return Set(rest);
    return Usage("unknown connector command '" + args[0] + "'");
}
