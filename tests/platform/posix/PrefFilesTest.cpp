// Preference files as a hostile or unlucky user leaves them on a POSIX system: FIFOs and
// devices at the file's path, symbolic links, read-only lock files, and file names that
// are not UTF-8.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/System.h"
#include "platform/posix/UniqueFd.h"
#include "prefs/GLockFile.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"

namespace {

std::string Document(const char16_t* value) {
    GPrefDictionary doc;
    doc["g"]["k"] = GString(value);
    return GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16()).Bytes();
}

// Raw bytes in and out, past every conversion of ours.
void WriteRaw(const std::string& path, const std::string& bytes) {
    const platform::posix::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    ASSERT_TRUE(fd) << testing::PrintToString(path);
    ASSERT_EQ(::write(fd.Get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

std::string ReadRaw(const std::string& path) {
    const platform::posix::UniqueFd fd(::open(path.c_str(), O_RDONLY));
    if (!fd) return "<missing>";
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd.Get(), chunk, sizeof chunk)) > 0;) bytes.append(chunk, size_t(n));
    return bytes;
}

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

// A FIFO at the path used to block the reader for ever while it held the read lock, and a
// link to /dev/zero was read without end. The real program must end at once: reading
// gives nothing, writing is refused with a clear error, and the thing at the path stays.
TEST(HostilePreferenceFiles, OnlyRegularFilesAreReadOrReplaced) {
    const std::string folder = mrvtest::TestFolder().ToUtf8();
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;  // below the test folder
        std::string linkTo;
    } cases[] = {
        {"FIFO", "fifo", ""},
        {"link to a FIFO", "to-fifo.prefs", folder + "/fifo"},
        {"link to /dev/zero", "zero.prefs", "/dev/zero"},
        {"link to /dev/null", "null.prefs", "/dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.path;
        if (!c.linkTo.empty()) {
            ASSERT_EQ(::symlink(c.linkTo.c_str(), path.c_str()), 0);
        }
        const mode_t before = TypeOf(c.linkTo.empty() ? path : c.linkTo);

        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"get", path, "g", "k"}, {"dump", path}, {"set", path, "g", "k", "v"}}) {
            const mrvtest::ToolResult run = mrvtest::RunTool(MRVPREFS_PATH, args);
            EXPECT_EQ(run.code, 2) << args[0];
            EXPECT_NE(run.err.find("Not a regular file"), std::string::npos) << args[0] << ": " << run.err;
        }

        const GPathName file = GPathName::FromUtf8(path);
        GPrefFileModule plain(file, GEncoding::UTF16());
        GPrefSharedFileModule shared(file, GEncoding::UTF16());
        for (GPrefModule* m : {static_cast<GPrefModule*>(&plain), static_cast<GPrefModule*>(&shared)}) {
            EXPECT_TRUE(m->GetDictionary().empty());
            m->Set("g", "k", GString(u"v"));
            EXPECT_EQ(mrvtest::ErrorCodeOf([&] { m->FlushPrefs(); }), 2450);
        }
        EXPECT_TRUE(GLockFile(shared.GetLockFilePath()).Lock(GLockFile::kWrite)) << "no lock is left held";
        EXPECT_EQ(TypeOf(c.linkTo.empty() ? path : c.linkTo), before);
        if (!c.linkTo.empty()) {
            EXPECT_EQ(TypeOf(path), mode_t(S_IFLNK));
        }
    }
}

// Replacing a preference file that is a symbolic link replaces the file it names; the link
// (or chain of links) stays, and nothing is left beside either.
TEST(HostilePreferenceFiles, ALinkedFileIsReplacedAndTheLinkKept) {
    const std::string folder = mrvtest::TestFolder().ToUtf8();
    ASSERT_EQ(::mkdir((folder + "/real").c_str(), 0700), 0);
    WriteRaw(folder + "/real/a.prefs", Document(u"old"));
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
        std::string target;
    } cases[] = {
        {"absolute link", {{"abs.prefs", folder + "/real/a.prefs"}}, "real/a.prefs"},
        {"relative link", {{"rel.prefs", "real/a.prefs"}}, "real/a.prefs"},
        {"chain of links", {{"chain.prefs", "rel2.prefs"}, {"rel2.prefs", "real/../real/a.prefs"}}, "real/a.prefs"},
        {"dangling link", {{"new.prefs", "real/b.prefs"}}, "real/b.prefs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), (folder + "/" + link).c_str()), 0);
        const GPathName file = GPathName::FromUtf8(folder + "/" + c.links.front().first);
        for (const bool sharedModule : {false, true}) {
            const char16_t* value = sharedModule ? u"by the shared module" : u"by the file module";
            std::unique_ptr<GPrefModule> m;
            if (sharedModule) m = std::make_unique<GPrefSharedFileModule>(file, GEncoding::UTF16());
            else m = std::make_unique<GPrefFileModule>(file, GEncoding::UTF16());
            m->Set("g", "k", GString(value));
            m->FlushPrefs();
            EXPECT_EQ(ReadRaw(folder + "/" + c.target), Document(value));
            for (const auto& [link, to] : c.links) {
                EXPECT_EQ(TypeOf(folder + "/" + link), mode_t(S_IFLNK)) << link;
                char buffer[4096];
                const ssize_t n = ::readlink((folder + "/" + link).c_str(), buffer, sizeof buffer);
                EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), to);
            }
        }
    }
    for (const char* dir : {"", "/real"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder + dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
}

// A reader that may not write the lock file (another user's, or read-only) still takes the
// shared lock. As root every file is writable, so the reader becomes another user first.
MRV_TEST_CHILD(ReadWithReadOnlyLockFile) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
    GPrefSharedFileModule m(GPathName::FromUtf8(args.at(0)), nullptr);
    try {
        m.Refresh();  // raises what the constructor would swallow
    } catch (const GException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return m.Get("g", "k").ToUtf8() == args.at(1) ? 0 : 1;
}

TEST(HostilePreferenceFiles, ReadOnlyLockFileLetsReadersIn) {
    const GPathName file = mrvtest::TestFolder().Child("MorvalePrinterProcessor.prefs");
    WriteRaw(file.ToUtf8(), Document(u"shared"));
    const GPathName lock = GLockFile::LockFilePathFor(file);
    ASSERT_TRUE(GLockFile(lock).Lock(GLockFile::kWrite));  // makes the lock file
    ASSERT_EQ(::chmod(lock.ToUtf8().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(mrvtest::TestFolder().ToUtf8().c_str(), 0755), 0);  // the other user must reach it
    EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("ReadWithReadOnlyLockFile", {file.ToUtf8(), "shared"})), 0);

    // The lock still works: a writer holding it keeps the reader waiting.
    GLockFile writer(lock);
    ASSERT_TRUE(writer.Lock(GLockFile::kWrite));
    const auto child = mrvtest::SpawnChild("ReadWithReadOnlyLockFile", {file.ToUtf8(), "shared"});
    EXPECT_EQ(platform::WaitProcess(child, 500), -1) << "the reader must wait for the writer";
    writer.UnLock();
    EXPECT_EQ(mrvtest::WaitChild(child), 0);
}

// File names are bytes: those that are not UTF-8 must neither merge with another name nor
// become a name that can't be found again.
TEST(PathBytes, NamesThatAreNotUtf8RoundTrip) {
    const std::string folder = mrvtest::TestFolder().ToUtf8() + "/names";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"Latin-1", "caf\xE9.prefs"},
        {"other Latin-1 byte", "caf\xEF.prefs"},
        {"real U+FFFD", "caf\xEF\xBF\xBD.prefs"},
        {"valid UTF-8", "caf\xC3\xA9.prefs"},
        {"cut sequence", "x\xC3"},
        {"cut before ASCII", "x\xE2\x82.prefs"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"overlong slash", "\xC0\xAF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"every high byte", "\x80\xBF\xC1\xF5\xFE\xFF"},
    };
    std::set<GString> natives;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = folder + "/" + c.name;
        const GPathName path = GPathName::FromUtf8(bytes);
        EXPECT_EQ(path.ToUtf8(), bytes);
        EXPECT_EQ(GPathName::FromUtf8(folder).Child(c.name), path);
        EXPECT_EQ(path.LeafName().Units(), GPathName::FromUtf8(c.name).GetNativeString().Units());
        EXPECT_EQ(GPathName::FromCrossPlatform(path.GetCrossPlatformString()), path);
        natives.insert(path.GetNativeString());

        // A file made by someone else is found, read and replaced at its own name.
        const std::u16string value = GString::FromUtf8(c.what).Units();
        WriteRaw(bytes, Document(value.c_str()));
        GPrefFileModule m(path, GEncoding::UTF16());
        EXPECT_EQ(m.Get("g", "k").Units(), value);
        m.Set("g", "k", GString(u"written"));
        m.FlushPrefs();
        EXPECT_EQ(ReadRaw(bytes), Document(u"written"));
    }
    EXPECT_EQ(natives.size(), std::size(cases));
    // Each file is a case's, or its lock file beside it: none was made at a changed name.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string leaf = entry.path().filename().string();
        const bool named = std::any_of(std::begin(cases), std::end(cases),
                                       [&](const auto& c) { return leaf.compare(0, c.name.size(), c.name) == 0; });
        EXPECT_TRUE(named) << testing::PrintToString(leaf);
        files += leaf.find("lock") == std::string::npos;
    }
    EXPECT_EQ(files, std::size(cases));
}

TEST(PathBytes, UserFoldersFromTheEnvironmentKeepTheirBytes) {
    const std::string base = mrvtest::TestFolder().ToUtf8();
    const std::string home = base + "/h\xF6me", config = base + "/c\xF6nfig", tmp = base + "/t\xE9mp";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
    platform::SetEnvironment("TMPDIR", tmp);
    platform::SetEnvironment("XDG_CONFIG_HOME", config);
    platform::SetEnvironment("HOME", home);

    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath).ToUtf8(), tmp);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).ToUtf8(), config + "/Morvale Prefs Folder");
    EXPECT_EQ(TypeOf(config), mode_t(S_IFDIR)) << "the user folder is made at its own name";

    GFileSystemBase::RemoveAllSpecialPaths();
    platform::SetEnvironment("XDG_CONFIG_HOME", "");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kUserPrefsPath).ToUtf8(), home + "/.config");
    EXPECT_EQ(TypeOf(home + "/.config"), mode_t(S_IFDIR));
}
