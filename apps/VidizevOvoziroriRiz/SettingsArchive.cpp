/*
 * The first overload reads the job options file whole and passes its leaf name and bytes to the
 * second. The second writes the "PluginSettings" group as a UTF-16 preference document. It then
 * puts that document and the job options into a newly created minizip archive, with each entry
 * written by Morvale::WriteZipEntry using the password as UTF-8.
 */
#include "SettingsArchive.h"

#include <zip.h>

#include "foundation/GException.h"
#include "platform/File.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipEntryWriter.h"

void WriteSettingsArchive(const GPathName& archive, const GDict& pluginSettings, const GPathName& jobOptions,
                          const GString& password) {
    const GBuffer options = platform::ReadWholeFile(jobOptions);
    WriteSettingsArchive(archive, pluginSettings, jobOptions.LeafName().ToUtf8(), options.View(), password);
}

void WriteSettingsArchive(const GPathName& archive, const GDict& pluginSettings, const std::string& jobOptionsName,
                          std::string_view jobOptions, const GString& password) {
    const GBuffer project = GPrefTextFormat::WriteDocument({{GBuffer("PluginSettings"), pluginSettings}}, *GEncoding::UTF16());
    const std::string secret = password.ToUtf8();

    zipFile zip = zipOpen64(archive.ToUtf8().c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw GCustomException(kErrPlatform, "can't create the settings archive " + archive.ToUtf8());
    int result = Morvale::WriteZipEntry(zip, "Project/Project.prefs", project.View(), secret);
    // The second entry is written only if the first succeeded. zipClose runs in every case so the
    // handle is released, and any failure removes the partial archive before throwing.
    if (result == ZIP_OK) result = Morvale::WriteZipEntry(zip, "PrinterFiles/" + jobOptionsName, jobOptions, secret);
    if (zipClose(zip, nullptr) != ZIP_OK || result != ZIP_OK) {
        platform::RemoveFile(archive);
        throw GCustomException(kErrPlatform, "can't write the settings archive " + archive.ToUtf8());
    }
}
