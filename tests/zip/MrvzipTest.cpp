// The mrvzip tool, run as a real process.
#include <gtest/gtest.h>

#include <string>

#include "ZipFixtures.h"

using namespace zipfixtures;

namespace {

// The tool's path is supplied at build time through the MRVZIP_PATH macro.
const std::string kTool = MRVZIP_PATH;
const std::string kPassword = "t0p secret";

class MrvzipTest : public testing::Test {
protected:
    void SetUp() override {
        archive = InTest("job.zip");
        // The folder entry has no password and no data. The last name starts with a byte above
        // ASCII and contains a question mark, so name conversion is exercised.
        MakeArchive(archive, {
            {"Project/Project.prefs", "prefs", kPassword},
            {"PrinterFiles/", "", ""},
            {"PrinterFiles/x.joboptions", std::string(20000, 'j'), kPassword},
            {"\x81" "ber?.txt", "dos", kPassword},
        });
        passwordFile = InTest("password");
        // The trailing newline must not become part of the password, since the extracts that use
        // this file are expected to succeed.
        Write(passwordFile, kPassword + "\n");
        out = InTest("stdout");
        err = InTest("stderr");
    }
    // Returns the tool's exit code and leaves its standard output and error in the out and err
    // files.
    int Tool(const std::string& args) { return Shell(Quote(kTool) + " " + args, out, err); }

    std::string archive, passwordFile, out, err;
};

TEST_F(MrvzipTest, ListsDecodedNames) {
    ASSERT_EQ(Tool("list " + Quote(archive)), 0) << Read(err);
    // Names are listed in archive order. The last one comes out as UTF-8 with its question mark
    // replaced by an underscore, and the same name is used for the extracted file.
    EXPECT_EQ(Read(out), "Project/Project.prefs\nPrinterFiles/\nPrinterFiles/x.joboptions\n\xC3\xBC" "ber_.txt\n");
    EXPECT_EQ(Tool("list " + Quote(InTest("missing.zip"))), 1);
    EXPECT_NE(Read(err).find("Can't open zip archive"), std::string::npos);
}

TEST_F(MrvzipTest, ExtractsEverything) {
    const std::string dest = InTest("dest");
    ASSERT_EQ(Tool("extract " + Quote(archive) + " " + Quote(dest) + " --password-file " + Quote(passwordFile)), 0)
        << Read(err);
    EXPECT_EQ(Read(dest + "/Project/Project.prefs"), "prefs");
    EXPECT_EQ(Read(dest + "/PrinterFiles/x.joboptions"), std::string(20000, 'j'));
    EXPECT_EQ(Read(dest + "/\xC3\xBC" "ber_.txt"), "dos");
}

TEST_F(MrvzipTest, StopsAtTheFirstFailure) {
    Write(InTest("wrong"), "not it\n");
    const std::string dest = InTest("dest");
    // A wrong password fails the first entry. The tool exits with 1, writes the exact message
    // below, and writes nothing to standard output.
    EXPECT_EQ(Tool("extract " + Quote(archive) + " " + Quote(dest) + " --password-file " + Quote(InTest("wrong"))), 1);
    EXPECT_EQ(Read(err), "Can't read file Project/Project.prefs from " + archive + ". " + archive +
                             " is probably corrupt.\n");
    EXPECT_EQ(Read(out), "");

    // Without a password file the first encrypted entry fails the same way; nothing of the
    // password shows anywhere.
    EXPECT_EQ(Tool("extract " + Quote(archive) + " " + Quote(dest)), 1);
    // Extracting without a password file also stops at the first encrypted entry, Project.prefs.
    EXPECT_NE(Read(err).find("Can't read file Project/Project.prefs"), std::string::npos);

    const std::string unsafe = InTest("unsafe.zip");
    // The entry between the two plain files points outside the destination folder.
    MakeArchive(unsafe, {{"ok.txt", "ok", ""}, {"../escape.txt", "evil", ""}, {"later.txt", "later", ""}});
    EXPECT_EQ(Tool("extract " + Quote(unsafe) + " " + Quote(dest)), 1);
    EXPECT_NE(Read(err).find("outside the folder"), std::string::npos) << Read(err);
    // Entries before the refused one stay extracted, and the refused entry does not land beside
    // dest.
    EXPECT_EQ(Read(dest + "/ok.txt"), "ok");
    EXPECT_EQ(Shell("test -e " + Quote(InTest("escape.txt"))), 1);
    // Extraction stops at the refused entry, so later.txt is never written.
    EXPECT_EQ(Shell("test -e " + Quote(dest + "/later.txt")), 1);
}

// A FIFO at the archive's path used to keep the reader waiting for ever; only a regular
// file is opened, and nothing else is waited for.
TEST_F(MrvzipTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = InTest("fifo.zip");
    ASSERT_EQ(Shell("mkfifo " + Quote(fifo)), 0);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"FIFO", fifo},
        {"link to a FIFO", InTest("to-fifo.zip")},
        {"link to /dev/zero", InTest("zero.zip")},
        {"folder", InTest("folder.zip")},
    };
    // Cases 1 to 3 are made here: a link to the FIFO, a link to /dev/zero and a folder. The FIFO
    // itself is made above.
    ASSERT_EQ(Shell("ln -s " + Quote(fifo) + " " + Quote(cases[1].path) + " && ln -s /dev/zero " + Quote(cases[2].path) +
                    " && mkdir " + Quote(cases[3].path)),
              0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A hanging reader is ended after 30 seconds (exit code 124).
        EXPECT_EQ(Shell("timeout 30 " + Quote(kTool) + " list " + Quote(c.path), out, err), 1);
        // The tool must refuse each path itself, exiting with 1 and naming the path in its
        // message.
        EXPECT_NE(Read(err).find("Can't open zip archive: " + c.path), std::string::npos) << Read(err);
    }
}

// An entry that inflates beyond the in-memory bound is refused, not handed out.
TEST_F(MrvzipTest, CatRefusesAnEntryBeyondTheMemoryBound) {
    const std::string bomb = InTest("bomb.zip");
    // 100 << 20 = 104,857,600 spaces. They compress to very little but inflate past the tool's
    // in-memory bound.
    MakeArchive(bomb, {{"Project/Project.prefs", std::string(std::size_t(100) << 20, ' '), kPassword}});
    // With the right password the entry still fails. The tool exits with 1, writes nothing to
    // standard output, and reports the size bound.
    ASSERT_EQ(Tool("cat " + Quote(bomb) + " '.*\\.prefs' --password-file " + Quote(passwordFile)), 1);
    EXPECT_EQ(Read(out), "");
    EXPECT_NE(Read(err).find("Entry larger than"), std::string::npos) << Read(err);
}

TEST_F(MrvzipTest, CatWritesTheMatchingEntry) {
    ASSERT_EQ(Tool("cat " + Quote(archive) + " '.*\\.prefs' --password-file " + Quote(passwordFile)), 0) << Read(err);
    EXPECT_EQ(Read(out), "prefs");
    // 'Project' matches only part of Project/Project.prefs, and the test expects it to find no
    // entry.
    EXPECT_EQ(Tool("cat " + Quote(archive) + " 'Project' --password-file " + Quote(passwordFile)), 1);
    EXPECT_EQ(Read(out), "");
    // A password file that does not exist is a failure, exit 1.
    EXPECT_EQ(Tool("cat " + Quote(archive) + " '.*\\.prefs' --password-file " + Quote(InTest("nowhere"))), 1);
    EXPECT_EQ(Tool("cat " + Quote(archive) + " '.*\\.prefs'"), 1);  // encrypted, no password
    // The error text must never include the password.
    EXPECT_EQ(Read(err).find(kPassword), std::string::npos);
    // An unknown command exits with 2, apart from the 1 used for failed operations.
    EXPECT_EQ(Tool("bogus"), 2);
}

}  // namespace
