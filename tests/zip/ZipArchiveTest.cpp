#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "ZipFixtures.h"
#include "zip/ZipArchive.h"

using Morvale::ZipArchive;
using namespace zipfixtures;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string UnicodeBlock(const std::string& utf8) {
    std::string data = "\xEF\xBB\xBF" + utf8;
    const quint32 n = quint32(data.size());
    return std::string{'\xD3', '\xD7', char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + data;
}

Morvale::ZipEntryOptions WithExtra(const std::string& extra) {
    Morvale::ZipEntryOptions options;
    options.extraGlobal = extra;
    return options;
}

Morvale::ZipEntryOptions WithAttributes(std::uint32_t attributes) {
    Morvale::ZipEntryOptions options;
    options.externalAttributes = attributes;
    return options;
}

Morvale::ZipEntryOptions Stored() {
    Morvale::ZipEntryOptions options;
    options.method = 0;
    options.headerRandom = "fixed rand!";
    return options;
}

const std::string kPassword = "Pr1nter files";

class ZipArchiveTest : public testing::Test {
protected:
    std::string Archive(const std::vector<Entry>& entries, const std::string& name = "test.zip") {
        const std::string path = InTest(name);
        MakeArchive(path, entries);
        return path;
    }
    // A plain stored entry whose data no longer match its CRC.
    std::string DamagedCrcArchive() {
        Morvale::ZipEntryOptions stored;
        stored.method = 0;
        const std::string path = Archive({{"crc.txt", "hello world", "", stored}}, "crc.zip");
        std::string bytes = Read(path);
        bytes[bytes.find("hello world") + 10] = 'D';
        Write(path, bytes);
        return path;
    }
    QString Dest() const { return Q(InTest("dest")); }
    std::string DestFile(const std::string& relative) const { return InTest("dest/" + relative); }
    LogRecorder log;
};

TEST_F(ZipArchiveTest, UnreadableArchivesGiveNoEntries) {
    Write(InTest("garbage.zip"), std::string(3000, 'x'));
    const std::string good = Archive({{"a.txt", std::string(5000, 'a'), ""}, {"b.txt", "b", ""}});
    const std::string content = Read(good);
    Write(InTest("truncated.zip"), content.substr(0, content.size() - 30));
    for (const char* name : {"missing.zip", "garbage.zip", "truncated.zip"}) {
        log.lines.clear();
        ZipArchive archive(Q(InTest(name)));
        EXPECT_EQ(archive.StartIterate(), 0) << name;
        EXPECT_TRUE(archive.AtEnd());
        EXPECT_TRUE(archive.GetFileList().isEmpty());
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
        EXPECT_FALSE(QFileInfo::exists(Dest()));
        ASSERT_FALSE(log.lines.isEmpty());
        EXPECT_EQ(log.lines.first(),
                  "-2 Morvale::ZipArchive::OpenArchive: Can't open zip archive: " + Q(InTest(name)));
    }
}

TEST_F(ZipArchiveTest, ArchiveWithoutEntries) {
    ZipArchive archive(Q(Archive({})));
    EXPECT_STREQ(archive.metaObject()->className(), "Morvale::ZipArchive");  // the translation context
    EXPECT_EQ(archive.GetLastError(), "No last error, the user should not get this message.");
    EXPECT_EQ(archive.StartIterate(), 0);
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(archive.GetCurrentFileName().isEmpty());
    EXPECT_TRUE(archive.GetFileList().isEmpty());
    EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), ""));
    EXPECT_FALSE(QFileInfo::exists(Dest()));
}

TEST_F(ZipArchiveTest, WalksInStoredOrder) {
    ZipArchive archive(Q(Archive({{"one.txt", "1", ""}, {"dir/", "", ""}, {"dir/two.txt", "2", kPassword}})));
    ASSERT_EQ(archive.StartIterate(), 3);
    QStringList seen;
    while (!archive.AtEnd()) {
        EXPECT_EQ(archive.GetCurrentIndex(), seen.size());
        seen << archive.GetCurrentFileName();
        const bool more = archive.Next();
        EXPECT_EQ(more, seen.size() < 3);
    }
    EXPECT_EQ(seen, QStringList({"one.txt", "dir/", "dir/two.txt"}));
    EXPECT_EQ(archive.GetFileList(), seen);
    EXPECT_TRUE(archive.AtEnd());

    EXPECT_EQ(archive.StartIterate(), 3);
    EXPECT_EQ(archive.GetCurrentFileName(), "one.txt");
    archive.SetAtEnd();
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
}

TEST_F(ZipArchiveTest, WalkEndsWhenTheDirectoryHasFewerEntriesThanClaimed) {
    const std::string path = Archive({{"one.txt", "1", ""}, {"two.txt", "2", ""}});
    std::string bytes = Read(path);
    const size_t end = bytes.size() - 22;  // the end-of-central-directory record
    ASSERT_EQ(bytes.substr(end, 4), "PK\x05\x06");
    bytes[end + 8] = bytes[end + 10] = char(200);
    Write(path, bytes);

    ZipArchive archive(Q(path));
    ASSERT_EQ(archive.StartIterate(), 200);
    EXPECT_EQ(archive.GetCurrentFileName(), "one.txt");
    EXPECT_TRUE(archive.Next());
    EXPECT_EQ(archive.GetCurrentFileName(), "two.txt");
    EXPECT_FALSE(archive.Next());
    EXPECT_TRUE(archive.AtEnd());  // no caller loop runs on through 198 missing entries
    EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::Next: Error with zipfile in unzGoToNextFile"}));
    EXPECT_EQ(archive.GetFileList(), QStringList({"one.txt", "two.txt"}));
}

TEST_F(ZipArchiveTest, DecodesEntryNames) {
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
    EXPECT_EQ(archive.GetFileList(),
              QStringList({QString::fromUtf8("Grüße/Köln_.txt"), QString::fromUtf8("über.txt"),
                           QString::fromUtf8("Grüße.txt"), QString::fromUtf8("\xEF\xBF\xBDmpty.txt").replace(QChar(0xFFFD), '_'),
                           "report_.pdf", "a_b.txt", "c:/x.txt", QString::fromUtf8("été")}));
}

TEST_F(ZipArchiveTest, ExtractsFilesAndFolders) {
    const std::string big(100000, 'z');
    ZipArchive archive(Q(Archive({
        {"dir/sub/", "", ""},
        {"a\\b.txt", "backslash", ""},
        {"folder-by-attribute", "", "", WithAttributes(0x10)},
        {"deep/er/file.bin", big, ""},
        {"secret/s.txt", "hidden", kPassword},
        {"secret/stored.txt", "stored hidden", kPassword, Stored()},
        {"empty.txt", "", ""},
    })));
    Write(InTest("dest-existing"), "");
    ASSERT_EQ(archive.StartIterate(), 7);
    while (!archive.AtEnd()) {
        const bool encrypted = archive.GetCurrentFileName().startsWith("secret/");
        EXPECT_TRUE(archive.ExtractCurrentFile(Dest(), encrypted ? Q(kPassword) : QString()))
            << archive.GetCurrentFileName().toStdString() << ": " << archive.GetLastError().toStdString();
        archive.Next();
    }
    EXPECT_TRUE(QFileInfo(Q(DestFile("dir/sub"))).isDir());
    EXPECT_EQ(Read(DestFile("a/b.txt")), "backslash");
    EXPECT_TRUE(QFileInfo(Q(DestFile("folder-by-attribute"))).isDir());
    EXPECT_EQ(Read(DestFile("deep/er/file.bin")), big);
    EXPECT_EQ(Read(DestFile("secret/s.txt")), "hidden");
    EXPECT_EQ(Read(DestFile("secret/stored.txt")), "stored hidden");
    EXPECT_TRUE(QFileInfo(Q(DestFile("empty.txt"))).isFile());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();
}

TEST_F(ZipArchiveTest, OverwritesAnExistingFile) {
    ZipArchive archive(Q(Archive({{"f.txt", "new", ""}})));
    QDir().mkpath(Dest());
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
    const auto mode = [](const std::string& path) {
        const QFile::Permissions p = QFile::permissions(Q(path));
        return int(p & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    };
    const int rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    EXPECT_EQ(mode(DestFile("run.sh")) & rwxr_xr_x, rwxr_xr_x);
    // Nothing is taken away: the file keeps the read access it was created with.
    Write(InTest("plain"), "");
    EXPECT_EQ(mode(DestFile("private.txt")), mode(InTest("plain")));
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
    bytes[30 + 7 + 12 + 10] ^= 0x01;  // the last data byte: local header, name, encryption header
    Write(encryptedCrc, bytes);

    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 31 % 977);
    const std::string broken = Archive({{"broken.txt", text, ""}}, "broken.zip");
    bytes = Read(broken);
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
        QDir(Dest()).removeRecursively();
        ZipArchive archive(Q(c.archive));
        ASSERT_EQ(archive.StartIterate(), 1) << c.what;
        EXPECT_FALSE(archive.ExtractCurrentFile(Dest(), Q(c.password))) << c.what;
        QString error = c.error;
        error.replace("%A", Q(c.archive));
        EXPECT_EQ(archive.GetLastError(), error) << c.what;
        EXPECT_EQ(QFileInfo::exists(Q(DestFile(c.file))), c.fileStays) << c.what;
    }
}

TEST_F(ZipArchiveTest, FolderAndFileInTheWay) {
    ZipArchive archive(Q(Archive({{"x", "a file", ""}, {"x/y.txt", "below a file", ""}, {"x/z/", "", ""}})));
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
    EXPECT_EQ(second.GetLastError(), "Can't write in " + Q(DestFile("dirfile")) + ".");
}

TEST_F(ZipArchiveTest, RefusesEntriesOutsideTheDestination) {
    const std::string outside = InTest("outside");
    QDir().mkpath(Q(outside));
    QDir().mkpath(Q(DestFile("real")));
    ASSERT_TRUE(QFile::link(Q(outside), Q(DestFile("out-link"))));
    ASSERT_TRUE(QFile::link(Q(outside + "/missing.txt"), Q(DestFile("dangling.txt"))));
    ASSERT_TRUE(QFile::link(Q(outside + "/target.txt"), Q(DestFile("file-link.txt"))));
    Write(outside + "/target.txt", "untouched");
    ASSERT_TRUE(QFile::link(Q(DestFile("real")), Q(DestFile("in-link"))));

    const std::vector<std::string> refused = {
        InTest("abs.txt"), "/abs-folder/", "../climb.txt", "a/../../climb2.txt", "..\\climb3.txt",
        "c:/drive.txt", "C:\\drive2.txt", "\\\\?\\C:\\long.txt", "\\\\server\\share\\unc.txt",
        "out-link/evil.txt", "out-link/sub/", "out-link", "dangling.txt", "file-link.txt",
    };
    std::vector<Entry> entries;
    for (const std::string& name : refused) entries.push_back({name, "evil", ""});
    entries.push_back({"a/../inside.txt", "fine", ""});
    entries.push_back({"in-link/ok.txt", "through an inner link", ""});
    ZipArchive archive(Q(Archive(entries)));
    ASSERT_EQ(archive.StartIterate(), int(entries.size()));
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
    EXPECT_EQ(archive.ExtractToMemory(QRegExp("Project/Project.prefs"), Q(kPassword)), "prefs text");
    EXPECT_EQ(archive.GetCurrentIndex(), 0);
    EXPECT_EQ(archive.ExtractToMemory(QRegExp(".*PrinterFiles/.*"), Q(kPassword)), "job options");
    EXPECT_EQ(archive.GetCurrentIndex(), 1);
    EXPECT_EQ(archive.ExtractToMemory(QRegExp("Readme.txt"), "ignored for a plain entry"), "plain");
    EXPECT_TRUE(archive.ExtractToMemory(QRegExp("Project"), Q(kPassword)).isEmpty());  // partial match
    EXPECT_TRUE(archive.AtEnd());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join("\n").toStdString();

    ASSERT_EQ(archive.StartIterate(), 3);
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
        EXPECT_EQ(archive.ExtractCurrentToMemory(""), "hello worlD");  // what was read is still given
        EXPECT_EQ(log.lines, QStringList({"-2 Morvale::ZipArchive::ExtractCurrentToMemory: "
                                          "Error with zipfile in unzCloseCurrentFile"}));
    }
    log.lines.clear();
    ZipArchive archive(Q(broken));
    ASSERT_EQ(archive.StartIterate(), 1);
    EXPECT_LT(archive.ExtractCurrentToMemory(Q(kPassword)).size(), int(text.size()));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0] == "-2 Morvale::ZipArchive::ExtractCurrentToMemory: Error with zipfile in unzReadCurrentFile" ||
                log.lines[0] == "-2 Morvale::ZipArchive::ExtractCurrentToMemory: Error with zipfile in unzCloseCurrentFile")
        << log.lines[0].toStdString();
}

}  // namespace
