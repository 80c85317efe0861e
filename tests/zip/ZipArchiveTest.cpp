/*
 * Tests Morvale::ZipArchive against archives built on the fly in the test folder. The tests cover
 * opening and walking entries, decoding names, and extracting to folders and to memory. They also
 * cover refusals for damaged data, unsupported methods, paths leading out of the destination,
 * links already in place, and size and count bounds. Each test builds an archive through the
 * fixture or minizip, often patches raw header bytes, then calls StartIterate, Next and the
 * extract methods in that order. Extraction always acts on the entry the walk currently stands on,
 * so results are checked entry by entry against GetLastError, the files under dest and the lines
 * the fixture's LogRecorder collected.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestSupport.h"
#include "ZipFixtures.h"
#include "zip/ZipArchive.h"

using Morvale::ZipArchive;
using namespace zipfixtures;

namespace {

// Short converter used wherever a test path or name built as std::string must be passed to the
// Qt-based archive API.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Builds an extra-field block: two fixed identifier bytes, then the payload length as four
// big-endian bytes, then the payload, which is three fixed prefix bytes followed by the UTF-8
// name. For an empty name the payload is 3 bytes, so the length bytes are 00 00 00 03 and the
// whole block is 9 bytes.
std::string UnicodeBlock(const std::string& utf8) {
    std::string data = "\xEF\xBB\xBF" + utf8;
    const quint32 n = quint32(data.size());
    return std::string{'\xD3', '\xD7', char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + data;
}

// Options that only carry a given extra field into the entry's central-directory record, leaving
// every other setting at its default.
Morvale::ZipEntryOptions WithExtra(const std::string& extra) {
    Morvale::ZipEntryOptions options;
    options.extraGlobal = extra;
    return options;
}

// Options that only set the entry's external attributes, which the extraction tests read to decide
// folder or file and which permissions to add.
Morvale::ZipEntryOptions WithAttributes(std::uint32_t attributes) {
    Morvale::ZipEntryOptions options;
    options.externalAttributes = attributes;
    return options;
}

// Method 0 leaves the entry's bytes in the archive as they were given, so tests can find, patch or
// relabel them; the fixed headerRandom string keeps such archives the same from run to run.
Morvale::ZipEntryOptions Stored() {
    Morvale::ZipEntryOptions options;
    options.method = 0;
    options.headerRandom = "fixed rand!";
    return options;
}

// One password shared by every encrypted entry, so a test can pass it to all entries of an archive
// whether or not they are encrypted.
const std::string kPassword = "Pr1nter files";

class ZipArchiveTest : public testing::Test {
protected:
    // Writes the entries to a file of that name in the test folder and returns its path; calls
    // that keep the default name overwrite the same test.zip.
    std::string Archive(const std::vector<Entry>& entries, const std::string& name = "test.zip") {
        const std::string path = InTest(name);
        MakeArchive(path, entries);
        return path;
    }
    // A plain stored entry whose data no longer match its CRC.
    std::string DamagedCrcArchive() {
        Morvale::ZipEntryOptions stored;
        stored.method = 0;
        // Stored, so "hello world" appears verbatim in the archive bytes and can be found by
        // search.
        const std::string path = Archive({{"crc.txt", "hello world", "", stored}}, "crc.zip");
        std::string bytes = Read(path);
        // The offset of 10 lands on the final 'd', which becomes 'D'; the size stays 11 bytes
        // while the recorded CRC no longer matches, which is why memory extraction later yields
        // "hello worlD".
        bytes[bytes.find("hello world") + 10] = 'D';
        Write(path, bytes);
        return path;
    }
    // Every test extracts under this one folder, and several tests check that it was never
    // created.
    QString Dest() const { return Q(InTest("dest")); }
    std::string DestFile(const std::string& relative) const { return InTest("dest/" + relative); }
    // Collects the log lines written during a test; tests clear it between cases and compare it
    // with the exact messages expected.
    LogRecorder log;
};

TEST_F(ZipArchiveTest, UnreadableArchivesGiveNoEntries) {
    // Three cases: a path that does not exist, 3000 bytes with no ZIP structure, and a valid
    // archive with its tail cut.
    Write(InTest("garbage.zip"), std::string(3000, 'x'));
    const std::string good = Archive({{"a.txt", std::string(5000, 'a'), ""}, {"b.txt", "b", ""}});
    const std::string content = Read(good);
    // The end-of-central-directory record is the last 22 bytes, so cutting 30 bytes removes it
    // along with part of the directory.
    Write(InTest("truncated.zip"), content.substr(0, content.size() - 30));
    for (const char* name : {"missing.zip", "garbage.zip", "truncated.zip"}) {
        // Cleared per case so that the first logged line belongs to this archive's failed open.
        log.lines.clear();
        ZipArchive archive(Q(InTest(name)));
        EXPECT_EQ(archive.StartIterate(), 0) << name;
        EXPECT_TRUE(archive.AtEnd());
        EXPECT_TRUE(archive.GetFileList().isEmpty());
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
        EXPECT_FALSE(QFileInfo::exists(Dest()));
        // Even when the open fails, the object still answers StartIterate, AtEnd, GetFileList and
        // ExtractCurrentFile without creating the destination, and the open failure is logged
        // first.
        ASSERT_FALSE(log.lines.isEmpty());
        EXPECT_EQ(log.lines.first(),
                  "-2 Morvale::ZipArchive::OpenArchive: Can't open zip archive: " + Q(InTest(name)));
    }
}

TEST_F(ZipArchiveTest, ArchiveWithoutEntries) {
    ZipArchive archive(Q(Archive({})));
    EXPECT_STREQ(archive.metaObject()->className(), "Morvale::ZipArchive");  // the translation context
    // With no failure yet, GetLastError returns this fixed text rather than an empty string.
    EXPECT_EQ(archive.GetLastError(), "No last error, the user should not get this message.");
    EXPECT_EQ(archive.StartIterate(), 0);
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(archive.GetCurrentFileName().isEmpty());
    EXPECT_TRUE(archive.GetFileList().isEmpty());
    EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
    EXPECT_FALSE(QFileInfo::exists(Dest()));
}

TEST_F(ZipArchiveTest, WalksInStoredOrder) {
    // The password on the last entry does not affect listing its name; names come from the
    // directory without decryption.
    ZipArchive archive(Q(Archive({{"one.txt", "1", ""}, {"dir/", "", ""}, {"dir/two.txt", "2", kPassword}})));
    ASSERT_EQ(archive.StartIterate(), 3);
    QStringList seen;
    while (!archive.AtEnd()) {
        EXPECT_EQ(archive.GetCurrentIndex(), seen.size());
        seen << archive.GetCurrentFileName();
        const bool more = archive.Next();
        // Next returns true while it moved to another entry and false when it stepped past the
        // last one, so for three entries it gives true, true, false.
        EXPECT_EQ(more, seen.size() < 3);
    }
    EXPECT_EQ(seen, QStringList({"one.txt", "dir/", "dir/two.txt"}));
    EXPECT_EQ(archive.GetFileList(), seen);
    EXPECT_TRUE(archive.AtEnd());

    // A second StartIterate rewinds to the first entry; SetAtEnd then ends the walk without
    // stepping through the rest.
    EXPECT_EQ(archive.StartIterate(), 3);
    EXPECT_EQ(archive.GetCurrentFileName(), "one.txt");
    archive.SetAtEnd();
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
}

TEST_F(ZipArchiveTest, WalkEndsWhenTheDirectoryHasFewerEntriesThanClaimed) {
    const std::string path = Archive({{"one.txt", "1", ""}, {"two.txt", "2", ""}});
    std::string bytes = Read(path);
    // The archive has no comment, so the end record is exactly the final 22 bytes.
    const size_t end = bytes.size() - 22;  // the end-of-central-directory record
    ASSERT_EQ(bytes.substr(end, 4), "PK\x05\x06");
    // The record's two entry counts sit at offsets 8 and 10; their high bytes are already zero for
    // two entries, so writing 200 into the low bytes makes both counts read 200.
    bytes[end + 8] = bytes[end + 10] = char(200);
    Write(path, bytes);

    ZipArchive archive(Q(path));
    // StartIterate reports the claimed count, not the number of records actually present.
    ASSERT_EQ(archive.StartIterate(), 200);
    EXPECT_EQ(archive.GetCurrentFileName(), "one.txt");
    EXPECT_TRUE(archive.Next());
    EXPECT_EQ(archive.GetCurrentFileName(), "two.txt");
    // The failed step to a third record is logged once and ends the walk instead of leaving the
    // archive on a bad position.
    EXPECT_FALSE(archive.Next());
    EXPECT_TRUE(archive.AtEnd());  // no caller loop runs on through 198 missing entries
    EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::Next: Error with zipfile in unzGoToNextFile"}));
    EXPECT_EQ(archive.GetFileList(), QStringList({"one.txt", "two.txt"}));
}

TEST_F(ZipArchiveTest, DecodesEntryNames) {
    // A nine-byte block with a different identifier, which must not be taken as a Unicode name.
    const std::string standardBlock("UT\x05\x00\x03\x10\x20\x30\x40", 9);
    ZipArchive archive(Q(Archive({
        {"stored.txt", "", "", WithExtra(UnicodeBlock("Grüße/Köln?.txt"))},
        {"\x81" "ber.txt", "", "", WithExtra(standardBlock)},
        {"Gr\xC3\xBC\xC3\x9F" "e.txt", "", ""},
        {"\x81" "mpty.txt", "", "", WithExtra(UnicodeBlock(""))},
        {"report?.pdf", "", ""},
        {"a:b.txt", "", ""},
        {"c:/x.txt", "", ""},
        {"e\xCC\x81t\xC3\xA9.", "", ""},
    })));
    // Expected results in entry order: the Unicode block wins over the raw name, with '?' made
    // '_'. The raw byte with a non-Unicode block is read in a legacy code page as ü. A valid UTF-8
    // name is kept. An empty Unicode block does not bring back the legacy reading, so the invalid
    // byte becomes U+FFFD and then '_'. A colon inside a name becomes '_', while the drive-like
    // "c:/" prefix is kept for the path check to refuse. The decomposed accent is composed and the
    // trailing dot dropped.
    EXPECT_EQ(archive.GetFileList(),
              QStringList({QString::fromUtf8("Grüße/Köln_.txt"), QString::fromUtf8("über.txt"),
                           QString::fromUtf8("Grüße.txt"), QString::fromUtf8("\xEF\xBF\xBDmpty.txt").replace(QChar(0xFFFD), '_'),
                           "report_.pdf", "a_b.txt", "c:/x.txt", QString::fromUtf8("été")}));
}

TEST_F(ZipArchiveTest, ExtractsFilesAndFolders) {
    // 100000 bytes force a deflated entry spanning many read buffers.
    const std::string big(100000, 'z');
    ZipArchive archive(Q(Archive({
        {"dir/sub/", "", ""},
        {"a\\b.txt", "backslash", ""},
        {"folder-by-attribute", "", "", WithAttributes(0x10)},
        {"deep/er/file.bin", big, ""},
        {"secret/s.txt", "hidden", kPassword},
        {"secret/stored.txt", "stored hidden", kPassword, Stored()},
        {"empty.txt", "", ""},
        {std::string(255, 'n'), "the longest name there is", ""},
    })));
    // A plain file next to dest whose name starts like dest, so extraction must not confuse the
    // two paths.
    Write(InTest("dest-existing"), "");
    ASSERT_EQ(archive.StartIterate(), 8);
    while (!archive.AtEnd()) {
        // Only entries under secret/ get the password; plain entries get an empty one.
        const bool encrypted = archive.GetCurrentFileName().startsWith("secret/");
        EXPECT_TRUE(archive.ExtractCurrentFile(Dest(), encrypted ? Q(kPassword) : QString()))
            << archive.GetCurrentFileName().toStdString() << ": " << archive.GetLastError().toStdString();
        archive.Next();
    }
    EXPECT_TRUE(QFileInfo(Q(DestFile("dir/sub"))).isDir());
    // A backslash in an entry name is treated as a folder separator, so "a\b.txt" lands at
    // a/b.txt.
    EXPECT_EQ(Read(DestFile("a/b.txt")), "backslash");
    // No trailing slash, yet attribute bit 0x10 makes this entry a folder.
    EXPECT_TRUE(QFileInfo(Q(DestFile("folder-by-attribute"))).isDir());
    EXPECT_EQ(Read(DestFile("deep/er/file.bin")), big);
    EXPECT_EQ(Read(DestFile("secret/s.txt")), "hidden");
    EXPECT_EQ(Read(DestFile("secret/stored.txt")), "stored hidden");
    // A zero-length entry still yields an empty regular file.
    EXPECT_TRUE(QFileInfo(Q(DestFile("empty.txt"))).isFile());
    // A 255-character name is the longest single path component the test expects the file system
    // to accept.
    EXPECT_EQ(Read(DestFile(std::string(255, 'n'))), "the longest name there is");
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
}

TEST_F(ZipArchiveTest, OverwritesAnExistingFile) {
    ZipArchive archive(Q(Archive({{"f.txt", "new", ""}})));
    QDir().mkpath(Dest());
    // The old content is longer than the new, so the expectation also proves the file is truncated
    // rather than overwritten in place.
    Write(DestFile("f.txt"), "old content that is longer");
    ASSERT_EQ(archive.StartIterate(), 1);
    ASSERT_TRUE(archive.ExtractCurrentFile(Dest(), ""));
    EXPECT_EQ(Read(DestFile("f.txt")), "new");
}

TEST_F(ZipArchiveTest, AddsPermissionsFromTheModeBits) {
    ZipArchive archive(Q(Archive({
        {"run.sh", "#!/bin/sh\n", "", WithAttributes(Mode(0100755))},
        {"private.txt", "p", "", WithAttributes(Mode(0100600))},
        {"shared/", "", "", WithAttributes(Mode(040777) | 0x10)},
    })));
    ASSERT_EQ(archive.StartIterate(), 3);
    while (!archive.AtEnd()) {
        ASSERT_TRUE(archive.ExtractCurrentFile(Dest(), "")) << archive.GetLastError().toStdString();
        archive.Next();
    }
    // Reduces a file's Qt permissions to the nine owner, group and other bits, dropping Qt's
    // per-user flags.
    const auto mode = [](const std::string& path) {
        const QFile::Permissions p = QFile::permissions(Q(path));
        return int(p & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    };
    const int rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    // Only the bits asked for are checked, since what the process creates may already carry more.
    EXPECT_EQ(mode(DestFile("run.sh")) & rwxr_xr_x, rwxr_xr_x);
    // Nothing is taken away: the file keeps the read access it was created with.
    Write(InTest("plain"), "");
    // private.txt asks for mode 0600, yet it keeps exactly the permissions of a freshly written
    // plain file, because mode bits are only added, never removed.
    EXPECT_EQ(mode(DestFile("private.txt")), mode(InTest("plain")));
    // The folder entry's 0777 mode adds write access for others to the created folder.
    EXPECT_TRUE(mode(DestFile("shared")) & QFile::WriteOther);
}

struct FailureCase {
    const char* what;
    std::vector<Entry> entries;
    std::string password;
    QString error;              // with %A = archive path, %D = destination
    std::string leftBehind;     // a file that must (or, when empty, must not) stay
};

TEST_F(ZipArchiveTest, ExtractionFailures) {
    // An entry stored without encryption whose CRC is damaged, and one whose data is cut.
    const std::string crcArchive = DamagedCrcArchive();

    const std::string encryptedCrc = Archive({{"crc.txt", "hello world", kPassword, Stored()}}, "enc-crc.zip");
    std::string bytes = Read(encryptedCrc);
    // 30 + 7 + 12 + 10 = 59, the offset of the last of the 11 encrypted bytes of "hello world";
    // flipping one bit there damages the content, which the CRC then catches.
    bytes[30 + 7 + 12 + 10] ^= 0x01;  // the last data byte: local header, name, encryption header
    Write(encryptedCrc, bytes);

    std::string text;
    // Varied numeric text that still compresses, so the deflated data run well past byte 400.
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 31 % 977);
    const std::string broken = Archive({{"broken.txt", text, ""}}, "broken.zip");
    bytes = Read(broken);
    // Overwrites bytes 100 to 399 with a fixed pattern, past the local header and name, so the
    // compressed stream itself is damaged.
    for (size_t i = 100; i < 400; ++i) bytes[i] = char(i * 7);
    Write(broken, bytes);

    const struct {
        const char* what;
        std::string archive;
        std::string password;
        QString error;
        const char* file;
        bool fileStays;
    } cases[] = {
        {"wrong password", Archive({{"s.txt", "secret", kPassword, Stored()}}, "pw.zip"), "wrong", 
         "Can't read file s.txt from %A. %A is probably corrupt.", "s.txt", false},
        {"missing password", InTest("pw.zip"), "", "Can't read file s.txt from %A. %A is probably corrupt.", "s.txt", false},
        {"crc mismatch", crcArchive, "", "Can't close current file crc.txt.", "crc.txt", true},
        {"encrypted crc mismatch", encryptedCrc, kPassword, "Can't close current file crc.txt.", "crc.txt", true},
        {"corrupt data", broken, "", "Can't read from %A", "broken.txt", false},
    };
    for (const auto& c : cases) {
        // Cleared per case so a file left by one case cannot count for the next.
        QDir(Dest()).removeRecursively();
        ZipArchive archive(Q(c.archive));
        ASSERT_EQ(archive.StartIterate(), 1) << c.what;
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), Q(c.password))) << c.what;
        QString error = c.error;
        // Messages name the archive path, filled in here for each case.
        error.replace("%A", Q(c.archive));
        EXPECT_EQ(archive.GetLastError(), error) << c.what;
        EXPECT_EQ(QFileInfo::exists(Q(DestFile(c.file))), c.fileStays) << c.what;
    }
}

TEST_F(ZipArchiveTest, FolderAndFileInTheWay) {
    // "x" is extracted as a file first, so the next two entries need a folder x where a file now
    // stands.
    ZipArchive archive(Q(Archive({{"x", "a file", ""}, {"x/y.txt", "below a file", ""}, {"x/z/", "", ""}})));
    // A folder named like the entry of the second archive, so writing that file must fail.
    QDir().mkpath(Q(DestFile("dirfile")));
    ASSERT_EQ(archive.StartIterate(), 3);
    ASSERT_TRUE(archive.ExtractCurrentFile(Dest(), ""));
    archive.Next();
    EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
    EXPECT_EQ(archive.GetLastError(), "Can't create folder " + Q(DestFile("x")) + ".");
    archive.Next();
    EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
    EXPECT_EQ(archive.GetLastError(), "Can't create folder " + Q(DestFile("x/z")) + ".");

    ZipArchive second(Q(Archive({{"dirfile", "data", ""}}, "second.zip")));
    ASSERT_EQ(second.StartIterate(), 1);
    EXPECT_FALSE(second.ExtractCurrentFile(Dest(), ""));
    // A file entry whose path is an existing folder fails with the write message, not the folder
    // message.
    EXPECT_EQ(second.GetLastError(), "Can't write in " + Q(DestFile("dirfile")) + ".");
}

// A folder that can't be made (here a name longer than the system allows) fails its entry;
// the walk once stopped at the folder above and wrote the file there, reporting success.
TEST_F(ZipArchiveTest, AFolderThatCannotBeMadeFailsItsEntry) {
    // 300 characters exceed the single-component length that the test expects the file system to
    // allow.
    const std::string tooLong(300, 'x');
    const struct {
        std::string entry;
        std::string folder;  // named in the error
    } cases[] = {
        {tooLong + "/file.txt", tooLong},
        {"a/" + tooLong + "/file.txt", "a/" + tooLong},
        {"a/b/" + tooLong + "/c/file.txt", "a/b/" + tooLong + "/c"},
        {"a/" + tooLong + "/", "a/" + tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QDir(Dest()).removeRecursively();
        ZipArchive archive(Q(Archive({{c.entry, "misplaced", ""}})));
        ASSERT_EQ(archive.StartIterate(), 1);
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
        EXPECT_EQ(archive.GetLastError().toStdString(), "Can't create folder " + DestFile(c.folder) + ".");
        QStringList files;
        // Lists every file left anywhere under dest, hidden ones included; none may exist, since
        // each entry failed.
        QDirIterator it(Dest(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files.append(it.next());
        EXPECT_TRUE(files.isEmpty()) << files.join(" ").toStdString();
    }
}

TEST_F(ZipArchiveTest, RefusesEntriesOutsideTheDestination) {
    const std::string outside = InTest("outside");
    QDir().mkpath(Q(outside));
    QDir().mkpath(Q(DestFile("real")));
    // A link inside dest that leads to a folder outside it.
    ASSERT_TRUE(QFile::link(Q(outside), Q(DestFile("out-link"))));
    // A link to a file outside that does not exist yet, so writing through it would create it
    // outside.
    ASSERT_TRUE(QFile::link(Q(outside + "/missing.txt"), Q(DestFile("dangling.txt"))));
    ASSERT_TRUE(QFile::link(Q(outside + "/target.txt"), Q(DestFile("file-link.txt"))));
    Write(outside + "/target.txt", "untouched");
    // A link inside dest that leads to another folder inside dest, which must still be followed.
    ASSERT_TRUE(QFile::link(Q(DestFile("real")), Q(DestFile("in-link"))));

    // Absolute paths, climbing with "..", drive letters, long-path and UNC prefixes, and names
    // that reach outside through a link, or are such links themselves.
    const std::vector<std::string> refused = {
        InTest("abs.txt"), "/abs-folder/", "../climb.txt", "a/../../climb2.txt", "..\\climb3.txt",
        "c:/drive.txt", "C:\\drive2.txt", "\\\\?\\C:\\long.txt", "\\\\server\\share\\unc.txt",
        "out-link/evil.txt", "out-link/sub/", "out-link", "dangling.txt", "file-link.txt",
    };
    std::vector<Entry> entries;
    for (const std::string& name : refused) entries.push_back({name, "evil", ""});
    // Climbs back only inside dest, so it normalises to dest/inside.txt and is accepted.
    entries.push_back({"a/../inside.txt", "fine", ""});
    entries.push_back({"in-link/ok.txt", "through an inner link", ""});
    ZipArchive archive(Q(Archive(entries)));
    ASSERT_EQ(archive.StartIterate(), int(entries.size()));
    // The entries were added in the same order as this list, so each step of the walk is the entry
    // named here.
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
        EXPECT_TRUE(archive.GetLastError().contains("outside the folder")) << archive.GetLastError().toStdString();
        archive.Next();
    }
    EXPECT_TRUE(archive.ExtractCurrentFile(Dest(), "")) << archive.GetLastError().toStdString();
    archive.Next();
    EXPECT_TRUE(archive.ExtractCurrentFile(Dest(), "")) << archive.GetLastError().toStdString();

    EXPECT_EQ(Read(DestFile("inside.txt")), "fine");
    EXPECT_EQ(Read(DestFile("real/ok.txt")), "through an inner link");
    // Nothing new appeared outside: only the target file that was written before extraction.
    EXPECT_EQ(QDir(Q(outside)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"target.txt"}));
    EXPECT_EQ(Read(outside + "/target.txt"), "untouched");
    EXPECT_FALSE(QFileInfo::exists(Q(InTest("abs.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Q(InTest("climb.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Q(InTest("climb2.txt"))));
    EXPECT_FALSE(QFileInfo::exists("/abs-folder"));
}

TEST_F(ZipArchiveTest, ExtractsToMemory) {
    const std::string archivePath = Archive({
        {"Project/Project.prefs", "prefs text", kPassword},
        {"PrinterFiles/job.joboptions", "job options", kPassword},
        {"Readme.txt", "plain", ""},
    });
    ZipArchive archive(Q(archivePath));
    // The pattern must match the whole entry name; the walk is left on the matching entry.
    EXPECT_EQ(archive.ExtractToMemory(QRegExp("Project/Project.prefs"), Q(kPassword)), "prefs text");
    EXPECT_EQ(archive.GetCurrentIndex(), 0);
    // The next search finds the second entry, which matches this pattern.
    EXPECT_EQ(archive.ExtractToMemory(QRegExp(".*PrinterFiles/.*"), Q(kPassword)), "job options");
    EXPECT_EQ(archive.GetCurrentIndex(), 1);
    // A password given for a plain entry is ignored.
    EXPECT_EQ(archive.ExtractToMemory(QRegExp("Readme.txt"), "ignored for a plain entry"), "plain");
    // "Project" only matches part of a name, so nothing is returned and the walk ends.
    EXPECT_TRUE(archive.ExtractToMemory(QRegExp("Project"), Q(kPassword)).isEmpty());  // partial match
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();

    ASSERT_EQ(archive.StartIterate(), 3);
    // A wrong password fails at opening the first entry, so nothing is returned and the open
    // failure is logged.
    EXPECT_TRUE(archive.ExtractCurrentToMemory("wrong").isEmpty());
    EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::ExtractCurrentToMemory: "
                                      "Error with zipfile in unzOpenCurrentFilePassword"}));
}

TEST_F(ZipArchiveTest, MemoryExtractionFailuresAreLogged) {
    const std::string crcArchive = DamagedCrcArchive();

    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 31 % 977);
    const std::string broken = Archive({{"broken.txt", text, kPassword}}, "broken.zip");
    std::string bytes = Read(broken);
    for (size_t i = 100; i < 400; ++i) bytes[i] = char(i * 7);
    Write(broken, bytes);

    {
        ZipArchive archive(Q(crcArchive));
        ASSERT_EQ(archive.StartIterate(), 1);
        // The whole content is returned, and the CRC mismatch is only logged when the entry is
        // closed.
        EXPECT_EQ(archive.ExtractCurrentToMemory(""), "hello worlD");  // what was read is still given
        EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::ExtractCurrentToMemory: "
                                          "Error with zipfile in unzCloseCurrentFile"}));
    }
    log.lines.clear();
    ZipArchive archive(Q(broken));
    ASSERT_EQ(archive.StartIterate(), 1);
    // Where the damage is found depends on the bytes hit: either inflating fails while reading or
    // the CRC fails at close, so one of two messages is accepted.
    EXPECT_LT(archive.ExtractCurrentToMemory(Q(kPassword)).size(), int(text.size()));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0] == "-2 Morvale::ZipArchive::ExtractCurrentToMemory: Error with zipfile in unzReadCurrentFile" ||
                log.lines[0] == "-2 Morvale::ZipArchive::ExtractCurrentToMemory: Error with zipfile in unzCloseCurrentFile")
        << log.lines[0].toStdString();
}

}  // namespace

namespace {

// The fields of the first entry's local header and of its central-directory record.
struct HeaderField {
    // Byte offsets of a field in the local header and in the central-directory record, and its
    // width in bytes.
    size_t local, central, size;
};
// Method, CRC-32 and uncompressed size, at their offsets in the two headers.
const HeaderField kMethod{8, 10, 2}, kCrc{14, 16, 4}, kUncompressedSize{22, 24, 4};

// Writes the value little-endian into the first entry's local header at the start of the file and
// into the first central-directory record found by its signature, so the two headers still agree.
void Patch(const std::string& path, const HeaderField& field, quint32 value) {
    std::string bytes = Read(path);
    ASSERT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    for (const size_t at : {field.local, central + field.central}) {
        for (size_t i = 0; i < field.size; ++i) bytes[at + i] = char(value >> (8 * i));
    }
    Write(path, bytes);
}

quint32 Crc(const std::string& data) {
    // zlib's CRC-32 started from crc32(0, Z_NULL, 0), the value a ZIP header records for these
    // bytes.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Deterministic text of the given number of lines, so part and whole below share their first
// bytes.
std::string Text(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    return text;
}

}  // namespace

// minizip hands out the compressed bytes of a method it can't decode as if they were the
// content; such an entry is refused before anything is made.
TEST_F(ZipArchiveTest, UnknownCompressionMethodsAreRefused) {
    const struct {
        int method;
        std::string password;
    } cases[] = {{1, ""}, {9, ""}, {12, ""}, {14, ""}, {93, ""}, {99, ""}, {12, kPassword}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Stored, so the patched method is the only thing that changes.
        const std::string path = Archive({{"sub/packed.bin", "BZh91AY&SY compressed", c.password, Stored()}},
                                         "method" + std::to_string(c.method) + ".zip");
        Patch(path, kMethod, quint32(c.method));
        log.lines.clear();
        ZipArchive archive(Q(path));
        ASSERT_EQ(archive.StartIterate(), 1);
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), Q(c.password)));
        EXPECT_EQ(archive.GetLastError(), "Can't read file sub/packed.bin from " + Q(path) +
                                              ": its compression method " + QString::number(c.method) +
                                              " is not supported.");
        EXPECT_FALSE(QFileInfo::exists(Dest())) << "nothing is made, not even the folder";
        // The memory path refuses the same entry and logs the method instead of returning raw
        // bytes.
        EXPECT_TRUE(archive.ExtractCurrentToMemory(Q(c.password)).isEmpty());
        EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::ExtractCurrentToMemory: Unsupported compression method " +
                                          QString::number(c.method)}));
    }
}

// An entry whose data end before its declared size, or whose CRC-32 does not match, is
// reported once it was read, as "unzip -t" would: minizip compares nothing unless the
// declared size was reached.
TEST_F(ZipArchiveTest, SizeAndCrcAreCheckedAtTheEndOfEveryEntry) {
    // whole adds 900 lines to the 800 of part; only part is written, and the declared size is then
    // raised to that of whole.
    const std::string part = Text(800), whole = part + Text(900);
    const struct {
        const char* what;
        Morvale::ZipEntryOptions options;
        std::string password;
        bool wholeCrc;  // the CRC of the whole; else that of the part, which is all there is
    } cases[] = {
        {"deflate stream ends early", {}, "", true},
        {"deflate stream ends early, CRC of what is there", {}, "", false},
        {"stored data end early", Stored(), "", true},
        {"encrypted deflate ends early", {}, kPassword, false},
        {"encrypted stored data end early", Stored(), kPassword, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Archive({{"short.txt", part, c.password, c.options}}, "short" + std::to_string(++n) + ".zip");
        // The declared size now exceeds the data, so the stream ends before the declared size is
        // reached.
        Patch(path, kUncompressedSize, quint32(whole.size()));
        // An encrypted entry's header checks the CRC's high byte: only the size is changed there.
        if (c.wholeCrc) Patch(path, kCrc, Crc(whole));
        QDir(Dest()).removeRecursively();
        log.lines.clear();
        ZipArchive archive(Q(path));
        ASSERT_EQ(archive.StartIterate(), 1);
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), Q(c.password)));
        EXPECT_EQ(archive.GetLastError(), "Can't close current file short.txt.");
        // The data that were there are written out; the failure is only reported when the entry is
        // closed.
        EXPECT_EQ(Read(DestFile("short.txt")), part) << "the file stays, as it was read";
        EXPECT_EQ(archive.ExtractCurrentToMemory(Q(c.password)), QByteArray::fromStdString(part));
        EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::ExtractCurrentToMemory: "
                                          "Error with zipfile in unzCloseCurrentFile"}));
    }
}

// A hard link or a symbolic link already in the destination is replaced by the extracted
// file; the file it led to keeps its content.
TEST_F(ZipArchiveTest, LinksInTheDestinationAreReplacedNotWrittenThrough) {
    QDir().mkpath(Dest() + "/d");
    const std::string victim = InTest("victim.txt");
    Write(victim, "precious");
    // Two hard links to a file outside dest; writing through either would change victim.txt.
    ASSERT_EQ(::link(victim.c_str(), DestFile("hard.txt").c_str()), 0);
    ASSERT_EQ(::link(victim.c_str(), DestFile("d/hard.txt").c_str()), 0);
    Write(DestFile("real.txt"), "inside, untouched");
    ASSERT_TRUE(QFile::link(Q(DestFile("real.txt")), Q(DestFile("inner-link.txt"))));
    // A relative link from d back to real.txt inside dest.
    ASSERT_TRUE(QFile::link("../real.txt", Q(DestFile("d/relative-link.txt"))));

    const std::vector<std::string> names = {"hard.txt", "d/hard.txt", "inner-link.txt", "d/relative-link.txt"};
    std::vector<Entry> entries;
    // Only hard.txt is encrypted, so the replacement is checked on the encrypted path too.
    for (const std::string& name : names) entries.push_back({name, "new " + name, name == "hard.txt" ? kPassword : ""});
    ZipArchive archive(Q(Archive(entries)));
    ASSERT_EQ(archive.StartIterate(), int(names.size()));
    for (const std::string& name : names) {
        EXPECT_TRUE(archive.ExtractCurrentFile(Dest(), name == "hard.txt" ? Q(kPassword) : QString()))
            << name << ": " << archive.GetLastError().toStdString();
        archive.Next();
        const QFileInfo info(Q(DestFile(name)));
        EXPECT_FALSE(info.isSymLink()) << name;
        EXPECT_EQ(Read(DestFile(name)), "new " + name);
    }
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(Read(DestFile("real.txt")), "inside, untouched");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // Only victim.txt itself still points to the data, so both names in dest were replaced by new
    // files.
    EXPECT_EQ(st.st_nlink, 1u) << "both hard links were replaced";
    // Regular files in dest: hard.txt, real.txt and inner-link.txt, which is no longer a link.
    EXPECT_EQ(QDir(Dest()).entryList(QDir::Hidden | QDir::Files).size(), 3) << "no temporary file is left";
}

// Another process swaps a folder in the destination for a link to elsewhere, again and
// again, while the same entry is extracted into it: nothing may ever land elsewhere.
MRV_TEST_CHILD(SwapFolderAndLink) {
    // Argument order matches the list passed to SpawnChild: the folder, the link, and the file
    // whose appearance ends the loop.
    const std::string folder = args.at(0), link = args.at(1), stop = args.at(2);
    while (::access(stop.c_str(), F_OK) != 0) {
        // Swaps the two paths in one atomic step on each pass; any failed swap ends the child with
        // status 1.
        if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) return 1;
    }
    return 0;
}

TEST_F(ZipArchiveTest, AFolderSwappedForALinkDuringExtractionIsNotFollowed) {
    const std::string outside = InTest("outside");
    QDir().mkpath(Q(outside));
    QDir().mkpath(Q(DestFile("sub")));
    // dest/swap leads outside; the child keeps swapping it with dest/sub.
    ASSERT_TRUE(QFile::link(Q(outside), Q(DestFile("swap"))));
    ZipArchive archive(Q(Archive({{"sub/f.txt", "data", ""}})));
    ASSERT_EQ(archive.StartIterate(), 1);

    const std::string stop = InTest("stop");
    const auto child = mrvtest::SpawnChild("SwapFolderAndLink", {DestFile("sub"), DestFile("swap"), stop});
    int written = 0, refused = 0;
    // Each of the 4000 attempts is counted as written or refused; refusals are allowed, writing
    // outside is not.
    for (int i = 0; i < 4000; ++i) (archive.ExtractCurrentFile(Dest(), "") ? written : refused)++;
    Write(stop, "");
    EXPECT_EQ(mrvtest::WaitChild(child), 0);
    // Checked after the child stopped: no file ever landed in the outside folder.
    EXPECT_EQ(QDir(Q(outside)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_GT(written, 0);
    EXPECT_EQ(written + refused, 4000);
}

// A small archive can inflate to gigabytes inside the host's process: entries beyond the
// bound are not read into memory at all.
TEST_F(ZipArchiveTest, MemoryExtractionIsBounded) {
    // One byte past the in-memory bound; limit is exactly the bound.
    const std::string zeros(size_t(ZipArchive::kMaxInMemorySize) + 1, '\0');
    const std::string_view all(zeros), limit = all.substr(0, all.size() - 1);
    const std::string path = Archive({{"limit.bin", std::string(limit), ""},
                                      {"over.bin", zeros, ""},
                                      {"over-encrypted.bin", zeros, kPassword}});
    // Zeros compress so well that the three entries fit in under 1 MiB.
    EXPECT_LT(QFileInfo(Q(path)).size(), 1 << 20);
    ZipArchive archive(Q(path));
    // An entry of exactly the bound is still read into memory.
    EXPECT_EQ(archive.ExtractToMemory(QRegExp("limit.bin"), ""), QByteArray(limit.data(), int(limit.size())));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
    EXPECT_TRUE(archive.ExtractToMemory(QRegExp("over.bin"), "").isEmpty());
    EXPECT_TRUE(archive.ExtractToMemory(QRegExp("over-encrypted.bin"), Q(kPassword)).isEmpty());
    const QString refused = "-2 Morvale::ZipArchive::ExtractCurrentToMemory: Entry larger than " +
                            QString::number(ZipArchive::kMaxInMemorySize) + " bytes";
    // Both entries past the bound, plain and encrypted, are refused by their size and logged once
    // each.
    EXPECT_EQ(log.lines, QStringList({refused, refused}));
}

// A settings archive of a few hundred kilobytes that inflates to gigabytes: what one archive
// gives, to folders and to memory together, is bounded in bytes and in entries.
TEST_F(ZipArchiveTest, ExtractionIsBoundedInBytesAndEntries) {
    const std::uint64_t kMiB = 1 << 20;
    struct Case {
        const char* what;
        std::vector<std::uint64_t> sizes;  // zero bytes per entry, in stored order
        bool toMemory;
        int extracted;                     // entries given before the first refusal
        const char* error;                 // in the last error of the refusal
    };
    const Case cases[] = {
        {"one entry past the size bound, refused before anything is written",
         {ZipArchive::kMaxExtractedSize + 1}, false, 0, "more than 256 MiB"},
        {"entries that fit alone but not together", {100 * kMiB, 100 * kMiB, 100 * kMiB}, false, 2, "more than 256 MiB"},
        {"into memory too", {60 * kMiB, 60 * kMiB, 60 * kMiB, 60 * kMiB, 60 * kMiB}, true, 4, "more than 256 MiB"},
        {"more entries than the count bound", std::vector<std::uint64_t>(ZipArchive::kMaxExtractedEntries + 2, 0), false,
         ZipArchive::kMaxExtractedEntries, "no more than 10000 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = InTest("bomb.zip");
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        // A small encrypted settings entry first, which the loop below steps over.
        ASSERT_EQ(Morvale::WriteZipEntry(zip, "Project/Project.prefs", "#BEGINPREFS\r\n#ENDPREFS\r\n", kPassword), ZIP_OK);
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            ASSERT_EQ(WriteZerosEntry(zip, "PrinterFiles/" + std::to_string(i) + ".joboptions", c.sizes[i], kPassword), ZIP_OK);
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
        // Even the largest case stays under 2 MiB on disk, since every entry holds only zeros.
        EXPECT_LT(QFileInfo(Q(path)).size(), 2 << 20);

        QDir(Dest()).removeRecursively();
        ZipArchive archive(Q(path));
        int extracted = 0;
        bool refused = false;
        // StartIterate followed by Next skips the settings entry, so only the zero entries are
        // counted.
        for (archive.StartIterate(), archive.Next(); !archive.AtEnd(); archive.Next()) {
            // In memory, an empty result counts as a refusal; that is sound here because every
            // memory case has non-zero sizes.
            const bool ok = c.toMemory ? !archive.ExtractCurrentToMemory(Q(kPassword)).isEmpty()
                                       : archive.ExtractCurrentFile(Dest(), Q(kPassword));
            if (!ok) {
                refused = true;
                break;
            }
            ++extracted;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(extracted, c.extracted);
        // The refusal is kept on the archive object, so LimitReached stays true and the next
        // extraction below is refused as well.
        EXPECT_TRUE(archive.LimitReached());
        EXPECT_TRUE(archive.GetLastError().contains(c.error)) << archive.GetLastError().toStdString();
        EXPECT_TRUE(archive.GetLastError().contains(Q(path))) << "the message names the archive";
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), Q(kPassword))) << "later extractions stay refused";
        // Nothing of the refused entry reached the disk.
        EXPECT_FALSE(QFileInfo::exists(Dest() + "/PrinterFiles/" + QString::number(extracted) + ".joboptions"));
        // Both dest and the archive are removed so each case starts from nothing and reuses the
        // same name.
        QDir(Dest()).removeRecursively();
        QFile::remove(Q(path));
    }
}
