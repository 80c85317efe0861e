// What one dialog and its export read and write: the registry read once and kept until the
// dialog closes, the settings archive extracted once, the preference file written once.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>

#include "TestSupport.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "export/GCPTConnectorSettings.h"
#include "platform/File.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPreferences.h"
#include "zip/ZipEntryWriter.h"

namespace {

GString U(const char* utf8) { return GString::FromUtf8(utf8); }

void RegisterArchive(const std::string& connector) {
    const GPathName archive = mrvtest::TestFolder().Child(connector + ".zip");
    zipFile zip = zipOpen64(archive.ToUtf8().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(Morvale::WriteZipEntry(zip, "PrinterFiles/Proof.joboptions", "<< >>",
                                     ConnectorArchivePassword::GetOrCreate().ToUtf8()),
              ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    ConnectorRecord record;
    record.ContextFilePath = archive;
    record.IsPlugin = true;
    ConnectorRegistry().AddRecord(GString::FromUtf8(connector), record);
}

// Counts the files written into place (renamed there) in a folder under a name. Creations
// are watched too: between them, two renames in a row are never merged into one event.
class WriteCounter {
public:
    WriteCounter(const GPathName& folder, std::string leaf) : fd_(::inotify_init1(IN_NONBLOCK)), leaf_(std::move(leaf)) {
        ::inotify_add_watch(fd_, folder.ToUtf8().c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~WriteCounter() { ::close(fd_); }
    int Count() {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && leaf_ == e->name) ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count_;
    }

private:
    int fd_;
    std::string leaf_;
    int count_ = 0;
};

class DialogReads : public ::testing::Test {
protected:
    void SetUp() override {
        prefs_ = mrvtest::TestFolder().Child("Plugin.prefs");
        auto* user = new GPrefFileModule(prefs_, GEncoding::UTF16());
        // A user's file with a choice in it, as after the first export.
        user->Set(GBuffer("CSPluginUI"), GBuffer("LastSelectedPDFSetting"), U("Proof"));
        user->FlushPrefs();
        GPreferences::SetPrefModule(kUserModule, user, true);
        RegisterArchive("Proof");
    }
    void TearDown() override { GPreferences::RemovePrefModule(kUserModule); }
    static bool Offered(const char* name) {
        for (const auto& c : ConnectorServices::GetOfferedConnectors()) {
            if (c.name == U(name)) return true;
        }
        return false;
    }

    GPathName prefs_;
    int argc_ = 1;
    char* argv_[1] = {const_cast<char*>("test")};
    QCoreApplication app_{argc_, argv_};
};

TEST_F(DialogReads, TheRegistryIsReadOnceWhileADialogIsOpenAndAnExportWritesThePreferenceFileOnce) {
    WriteCounter writes(prefs_.Parent(), "Plugin.prefs");
    GPathName extracted;
    {
        GCPTConnectorSettings::DialogSettings dialog;
        const auto job = dialog.BuildProperties(U("Proof"));
        ASSERT_FALSE(job->GetJobOptionsPath().IsEmpty());
        // The registry changes under the open dialog: it keeps what it read.
        std::filesystem::remove(ConnectorRegistry::GetRegistryFilePath().ToUtf8());
        EXPECT_TRUE(Offered("Proof"));
        EXPECT_TRUE(GCPTConnectorSettings::CanRetrievePDFSettings(U("Proof")));
        extracted = job->GetJobOptionsPath();
    }
    // Closing removes what it extracted.
    EXPECT_FALSE(platform::FileExists(extracted));
    // The extraction's folder on the list, and nothing more for the export and the close.
    EXPECT_EQ(writes.Count(), 1);
    // Once the dialog is gone, the registry is read as it stands.
    EXPECT_FALSE(Offered("Proof"));
}

TEST_F(DialogReads, AConnectorTakenOffTheListInTheDialogIsReadAnew) {
    RegisterArchive("Other");
    GCPTConnectorSettings::DialogSettings dialog;
    EXPECT_TRUE(Offered("Proof"));
    EXPECT_TRUE(ConnectorServices::RemoveConnectorFromPlugin(U("Proof")));
    EXPECT_FALSE(Offered("Proof"));
    EXPECT_TRUE(Offered("Other"));
}

}  // namespace
