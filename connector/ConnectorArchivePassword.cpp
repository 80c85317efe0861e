/*
 * Keeps one per-user password in a shared preference file, stored scrambled under a fixed group
 * and key. Get reads the stored value and descrambles it. GetOrCreate returns that value when it
 * is present. Otherwise, under the file's update lock, it checks again and stores a fresh password
 * only when the check still finds none.
 */
#include "ConnectorArchivePassword.h"

#include <random>

#include "foundation/GFileSystemBase.h"
#include "foundation/GStringSupport.h"
#include "platform/File.h"
#include "prefs/GPrefSharedFileModule.h"

namespace ConnectorArchivePassword {
namespace {

const GBuffer kGroup("RazuvadEdirovedi");
const GBuffer kKey("SettingsArchivePassword");

GString FreshPassword() {
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device random;
    // The alphabet has 57 symbols and leaves out I, O, l, 0 and 1; sizeof counts the terminator,
    // so the range 0..56 excludes it.
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::string password(24, ' ');
    for (char& c : password) c = kAlphabet[pick(random)];
    return GString::FromAscii(password);
}

}  // namespace

GPathName GetSettingFile() { return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Morvale.uprefs"); }

GString Get() {
    const GPrefSharedFileModule prefs(GetSettingFile(), GEncoding::UTF16());
    return GStringSupport::DeScramble(prefs.Get(kGroup, kKey));
}

GString GetOrCreate() {
    GString password = Get();
    if (!password.IsEmpty()) return password;
    const GPathName file = GetSettingFile();
    // The folder must exist before the file can be written.
    platform::CreateFolder(file.Parent(), true);
    GPrefSharedFileModule prefs(file, GEncoding::UTF16());
    prefs.LockedUpdate([&](GPrefModule& m) {
        // Another process may have made one meanwhile: that one stands.
        password = GStringSupport::DeScramble(m.Get(kGroup, kKey));
        if (password.IsEmpty()) {
            password = FreshPassword();
            m.Set(kGroup, kKey, GStringSupport::Scramble(password));
        }
    });
    return password;
}

}  // namespace ConnectorArchivePassword
