/*
 * Starts and stops the plug-in's process-wide layers. Each layer is a function-local static
 * CountedLayer whose lambdas may start other layers. The foundation is therefore counted by the
 * constructor and also by the shared-memory and strings layers, and it really stops only at the
 * last matching stop. The constructor sets up the special paths and the user preference module
 * after starting the foundation and before the rest, and the destructor stops everything in
 * reverse. History records each real start and stop, plus the steps inside the strings and UI
 * layers, and the modal handlers track one host modal token.
 */
#include "plugin/shell/GIDCSPLayers.h"

#include <cstdint>
#include <functional>

#include "connector/GPPIPCManager.h"
#include "connector/GShMemID.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GLog.h"
#include "hostsdk/HostOperations.h"
#include "log/ILogInterface.h"
#include "hostsdk/Session.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "plugin/shell/GCPTToolLayer.h"
#include "plugin/shell/GIDCSPTranslations.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUUserMessage.h"
#include "widgets/GQUILayer.h"

namespace {

// Empty until SetPlugInFile runs; GetStringFolder then falls back to the module's own file.
GPathName& PlugInFile() {
    static GPathName file;
    return file;
}

std::vector<std::string>& TheHistory() {
    static std::vector<std::string> history;
    return history;
}

// Notes are kept for the whole process until ClearHistory; nothing bounds the list.
void Note(const char* what) { TheHistory().emplace_back(what); }

// A layer that counts its starts: only the first runs `start`, only the last stop runs `stop`.
class CountedLayer {
public:
    CountedLayer(const char* name, std::function<void()> start, std::function<void()> stop)
        : name_(name), start_(std::move(start)), stop_(std::move(stop)) {}
    void Start() {
        // Post-increment: the first call sees 0 and goes on, later calls only count. Example:
        // Start, Start, Stop, Stop runs start_ on the first call and stop_ on the fourth.
        if (count_++ > 0) return;
        Note((std::string("start ") + name_).c_str());
        start_();
    }
    void Stop() {
        // A stop with no starts is ignored, so an unbalanced stop cannot push the count below
        // zero.
        if (count_ == 0 || --count_ > 0) return;
        Note((std::string("stop ") + name_).c_str());
        stop_();
    }

private:
    const char* name_;
    std::function<void()> start_, stop_;
    int count_ = 0;
};

// Errors while stopping have no user to go to, the host is shutting the plug-in down: the log.
void Quietly(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        GLog(GLogLevel::kError, what, GDescribe(e));
    }
}

CountedLayer& Foundation() {
    static CountedLayer layer(
        "foundation",
        [] {
            // What the Qt-free layers recover from reaches the loggers the host or a test registers.
            Morvale::ILogInterface::ReceiveFoundationReports();
            GPreferences::Initialize();
        },
        [] { Quietly("GIDCSPLayers stopping the foundation", [] { GPreferences::Finalize(); }); });
    return layer;
}

CountedLayer& UserPreferences() {
    // Kept here only so the stop lambda can recognise, flush and remove this module.
    static GPrefModule* installed = nullptr;
    static CountedLayer layer(
        "preference file",
        [] {
            // GetPreferenceFile reads special path 36, so this start must come after the
            // constructor registers that path.
            installed = new GPrefFileModule(GIDCSPLayers::GetPreferenceFile(), GEncoding::UTF16());
            GPreferences::SetPrefModule(kUserModule, installed, true);
        },
        [] {
            // Saved and removed only while it is still the one installed here.
            if (GPreferences::GetPrefModule(kUserModule) == installed) {
                Quietly("GIDCSPLayers writing the preference file", [] { installed->FlushPrefs(); });
                GPreferences::RemovePrefModule(kUserModule);
            }
            // Cleared in either case, so a later first start makes a new module.
            installed = nullptr;
        });
    return layer;
}

CountedLayer& SharedMemory() {
    static CountedLayer layer(
        "shared memory",
        [] {
            // Holding its own foundation count keeps the foundation running until
            // EndSharedMemoryLayer has run.
            Foundation().Start();
            StartSharedMemoryLayer();
        },
        [] {
            EndSharedMemoryLayer();
            Foundation().Stop();
        });
    return layer;
}

CountedLayer& Strings() {
    static CountedLayer layer(
        "strings",
        [] {
            Foundation().Start();
            // Without the bus the plug-in still works; every hand-off then asks the user to
            // start the Connector by hand.
            try {
                StartIPCLayer();
                Note("start Razuvad Edirovedi link");
            } catch (const GException&) {
                Note("no Razuvad Edirovedi link");
            }
            // The tool layer and the translations count their own starts.
            Note("start tool layer");
            GCPTToolLayer::Start();
            Note("start translations");
            // The folder comes from the plug-in file kept by the library's entry, or from the
            // module file.
            GIDCSPTranslations::Start(GIDCSPLayers::GetStringFolder());
            RegisterPluginMessages();
            Note("start message table");
        },
        [] {
            Note("stop translations");
            GIDCSPTranslations::Stop();
            Note("stop tool layer");
            GCPTToolLayer::Stop();
            EndIPCLayer();
            Note("stop Razuvad Edirovedi link");
            Foundation().Stop();
        });
    return layer;
}

CountedLayer& UserInterface() {
    static CountedLayer layer(
        "UI layer",
        [] {
            GQUILayer::Initialize();
            Strings().Start();
            // User messages go in after the strings are available and are removed before the
            // strings stop.
            GCSPUUserMessage::Install();
            Note("start user messages");
        },
        [] {
            GCSPUUserMessage::Remove();
            Note("stop user messages");
            Strings().Stop();
            GQUILayer::Finalize();
        });
    return layer;
}

// The token of the host's modal state begun by the start handler; 0 when none.
std::int32_t gModalToken = 0;

void BeginHostModalState() {
    Utils<IModalStateUtils> modal;
    // Without the modal-state utility the token stays 0, so the stop handler and OpenModalStates
    // see no open state.
    if (modal) gModalToken = modal->BeginModalState();
}

void EndHostModalState() {
    // A token of 0 means there is nothing to end, so a second stop, or a stop without a start,
    // does nothing.
    if (gModalToken == 0) return;
    Utils<IModalStateUtils> modal;
    if (modal) modal->EndModalState(gModalToken);
    // Cleared even when the utility is missing, so OpenModalStates drops back to 0.
    gModalToken = 0;
}

CountedLayer& ModalHandlers() {
    static CountedLayer layer(
        "modal handlers",
        [] {
            GQUILayer::SetStartModalLoopHandler(BeginHostModalState);
            GQUILayer::SetStopModalLoopHandler(EndHostModalState);
        },
        [] {
            // Ends a state still open when the layer stops, before the handlers are taken away.
            EndHostModalState();
            GQUILayer::SetStartModalLoopHandler(nullptr);
            GQUILayer::SetStopModalLoopHandler(nullptr);
        });
    return layer;
}

}  // namespace

// The foundation starts first so that GPreferences is initialized before the user module is
// installed.
GIDCSPLayers::GIDCSPLayers() {
    Foundation().Start();
    GFileSystemBase::AddSpecialPath(kStringsPath, GetStringFolder());
    const GPathName prefsFolder = GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Dovanix_CC2020_64_InDesign");
    // An unwritable folder shows when saving.
    Quietly("GIDCSPLayers making the preference folder", [&] { platform::CreateFolder(prefsFolder, true); });
    // Registered after the attempt to make the folder, so GetPreferenceFile resolves to this
    // folder even when making it failed.
    GFileSystemBase::AddSpecialPath(kPluginPrefsPath, prefsFolder);
    UserPreferences().Start();
    SharedMemory().Start();
    UserInterface().Start();
    // Started last, after the UI layer it hooks into, and stopped first in the destructor.
    ModalHandlers().Start();
}

GIDCSPLayers::~GIDCSPLayers() {
    ModalHandlers().Stop();
    UserInterface().Stop();
    SharedMemory().Stop();
    UserPreferences().Stop();
    // Balances the constructor's own foundation start; the foundation stops here only if no other
    // count remains.
    Foundation().Stop();
}

void GIDCSPLayers::SetPlugInFile(const GPathName& file) { PlugInFile() = file; }

GPathName GIDCSPLayers::GetStringFolder() {
    // Without a kept file (a program that links the plug-in's code) the code's own file counts.
    const GPathName file = PlugInFile().IsEmpty() ? platform::GetModuleFile() : PlugInFile();
    // Example: a kept file /p/x.plugin gives /p/Resources/Strings.
    return file.Parent().Child("Resources").Child("Strings");
}

GPathName GIDCSPLayers::GetPreferenceFile() {
    return GFileSystemBase::GetSpecialPath(kPluginPrefsPath).Child("DovanixPlugins.pref");
}

const std::vector<std::string>& GIDCSPLayers::History() { return TheHistory(); }

void GIDCSPLayers::ClearHistory() { TheHistory().clear(); }

int GIDCSPLayers::OpenModalStates() { return gModalToken != 0 ? 1 : 0; }
