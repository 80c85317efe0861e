// The traditional zip cipher, checked against itself and both ways against Info-ZIP's
// zip and unzip (and Python's zipfile when it is there).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZipFixtures.h"
#include "zip/TraditionalZipCipher.h"
#include "zip/ZipArchive.h"

using Morvale::TraditionalZipCipher;
using namespace zipfixtures;

namespace {

// Fixed header bytes make every encryption reproducible and let the decrypted header be compared
// with them.
const std::uint8_t kRandom[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Returns the header made from kRandom and the check byte, followed by the plain text encrypted in
// place.
std::string Encrypt(const std::string& password, std::uint8_t check, const std::string& plain) {
    TraditionalZipCipher cipher(password);
    std::string out(TraditionalZipCipher::kHeaderSize, '\0');
    cipher.MakeHeader(kRandom, check, reinterpret_cast<std::uint8_t*>(&out[0]));
    std::string body = plain;
    cipher.Encrypt(reinterpret_cast<std::uint8_t*>(&body[0]), body.size());
    return out + body;
}

TEST(CipherTest, DecryptsWhatItEncrypts) {
    const std::string plain = "The quick brown fox jumps over the lazy dog, twice over.";
    const std::string encrypted = Encrypt("secret", 0xA5, plain);
    // The encrypted form must not contain the plain words in the clear.
    EXPECT_EQ(encrypted.find("quick"), std::string::npos);

    std::string copy = encrypted;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&copy[0]);
    TraditionalZipCipher cipher("secret");
    // CheckHeader decrypts the header in place. The first 11 bytes must come back as kRandom, the
    // 12th is the check byte, and the body starts at offset 12.
    ASSERT_TRUE(cipher.CheckHeader(bytes, 0xA5));
    EXPECT_EQ(std::memcmp(bytes, kRandom, 11), 0);
    // The same cipher object continues from the state the header left it in, so the body is
    // decrypted in order after it.
    cipher.Decrypt(bytes + 12, copy.size() - 12);
    EXPECT_EQ(copy.substr(12), plain);
}

TEST(CipherTest, HeaderRejectsWrongPasswords) {
    const std::string encrypted = Encrypt("secret", 0xA5, "x");
    // Wrong only by case, a trailing blank, nothing at all, or one letter missing. With kRandom
    // fixed, each of these outcomes is the same on every run.
    for (const char* password : {"Secret", "secret ", "", "secre"}) {
        std::string copy = encrypted;
        TraditionalZipCipher cipher(password);
        EXPECT_FALSE(cipher.CheckHeader(reinterpret_cast<std::uint8_t*>(&copy[0]), 0xA5)) << password;
    }
}

TEST(CipherTest, CheckByteComesFromCrcOrFromTimeWithDataDescriptor) {
    // Without flag bit 3 the check byte is the CRC's top byte: 0x12345678 >> 24 = 0x12. Bit 0
    // alone leaves that unchanged.
    EXPECT_EQ(TraditionalZipCipher::CheckByte(0x12345678, 0xAABBCCDD, 0), 0x12);
    EXPECT_EQ(TraditionalZipCipher::CheckByte(0x12345678, 0xAABBCCDD, 0x1), 0x12);
    // Flag 0x9 sets bit 3, meaning sizes follow in a data descriptor, so the byte comes from the
    // time: (0xAABBCCDD >> 8) & 0xFF = 0xCC.
    EXPECT_EQ(TraditionalZipCipher::CheckByte(0x12345678, 0xAABBCCDD, 0x9), 0xCC);
}

// Our writer's encrypted entries, deflated and stored, open in Info-ZIP's unzip only with
// the right password.
TEST(CipherTest, UnzipReadsOurEncryptedEntries) {
    std::string big;
    // 5000 lines drawn from only 1000 different numbers, so the text is repetitive and deflates to
    // much less than its size.
    for (int i = 0; i < 5000; ++i) big += "line " + std::to_string(i * 7919 % 1000) + "\n";
    Morvale::ZipEntryOptions deflated;
    deflated.headerRandom = "0123456789A";  // reproducible, so the wrong password surely fails
    Morvale::ZipEntryOptions stored = deflated;
    // Method 0 stores the data uncompressed; everything else is copied from the deflated options.
    stored.method = 0;
    const std::string archive = InTest("ours.zip");
    // The empty entry uses default options, so it covers an encrypted entry with no data.
    MakeArchive(archive, {{"deflated.txt", big, "pa55 word", deflated},
                          {"stored.txt", "stored content", "pa55 word", stored},
                          {"empty.txt", "", "pa55 word"}});
    const std::string out = InTest("out.txt");
    // Each entry, including the empty one, must extract without error before the contents are
    // compared.
    for (const char* name : {"deflated.txt", "stored.txt", "empty.txt"}) {
        ASSERT_EQ(Shell("unzip -P 'pa55 word' -p " + Quote(archive) + " " + name, out), 0) << name;
    }
    ASSERT_EQ(Shell("unzip -P 'pa55 word' -p " + Quote(archive) + " deflated.txt", out), 0);
    EXPECT_EQ(Read(out), big);
    ASSERT_EQ(Shell("unzip -P 'pa55 word' -p " + Quote(archive) + " stored.txt", out), 0);
    EXPECT_EQ(Read(out), "stored content");
    // A wrong password must make unzip exit with a nonzero code.
    EXPECT_NE(Shell("unzip -P wrong -p " + Quote(archive) + " deflated.txt", out), 0);
    EXPECT_EQ(Shell("unzip -t -P 'pa55 word' " + Quote(archive)), 0);

    // The zipfile check runs only when python3 can import zipfile.
    if (Shell("python3 -c 'import zipfile'") == 0) {
        // sys.exit raises SystemExit, which derives from BaseException, not Exception. So the
        // except clause does not catch it, and a successful read with the wrong password ends the
        // script with code 3.
        const std::string script =
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.read('stored.txt', pwd=b'pa55 word') == b'stored content'\n"
            "assert len(z.read('deflated.txt', pwd=b'pa55 word')) == int(sys.argv[2])\n"
            "try:\n"
            "    z.read('deflated.txt', pwd=b'wrong'); sys.exit(3)\n"
            "except Exception:\n"
            "    pass\n";
        Write(InTest("check.py"), script);
        EXPECT_EQ(Shell("python3 " + Quote(InTest("check.py")) + " " + Quote(archive) + " " +
                      std::to_string(big.size())),
                  0);
    }
}

// Info-ZIP's zip -P output, deflated, stored and streamed (sizes after the data, so the
// header checks against the time), reads back through the zip reader.
TEST(CipherTest, ReaderDecryptsZipOutput) {
    const std::string folder = InTest("src");
    ASSERT_EQ(Shell("mkdir -p " + Quote(folder)), 0);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\n";
    Write(folder + "/a.txt", text);
    // The explicit length keeps the embedded NUL bytes that a plain literal would end at.
    Write(folder + "/b.bin", std::string("\x00\x01\x02 binary \xff", 13));
    const std::string deflated = InTest("deflated.zip");
    const std::string stored = InTest("stored.zip");
    const std::string streamed = InTest("streamed.zip");
    ASSERT_EQ(Shell("cd " + Quote(folder) + " && zip -q -P 'Zi p!' " + Quote(deflated) + " a.txt b.bin"), 0);
    // -0 makes zip store the files without compressing them.
    ASSERT_EQ(Shell("cd " + Quote(folder) + " && zip -q -0 -P 'Zi p!' " + Quote(stored) + " a.txt b.bin"), 0);
    // Reading from standard input, zip cannot seek back to fill in the sizes, so the entry is
    // streamed under the name "-".
    ASSERT_EQ(Shell("cd " + Quote(folder) + " && zip -q -P 'Zi p!' " + Quote(streamed) + " - < a.txt"), 0);

    for (const std::string& path : {deflated, stored}) {
        Morvale::ZipArchive archive(QString::fromStdString(path));
        // The entry is picked by a regular expression and extracted with the password zip was
        // given.
        EXPECT_EQ(archive.ExtractToMemory(QRegExp("a.txt"), "Zi p!").toStdString(), text) << path;
        EXPECT_EQ(archive.ExtractToMemory(QRegExp("b.bin"), "Zi p!").toStdString(), Read(folder + "/b.bin"));
        // A password that differs only in case must give empty output.
        EXPECT_TRUE(archive.ExtractToMemory(QRegExp("a.txt"), "zi p!").isEmpty());
    }
    Morvale::ZipArchive archive(QString::fromStdString(streamed));
    // The streamed archive is expected to hold exactly one entry.
    ASSERT_EQ(archive.StartIterate(), 1);
    EXPECT_EQ(archive.ExtractCurrentToMemory("Zi p!").toStdString(), text);
    EXPECT_TRUE(archive.ExtractCurrentFile(QString::fromStdString(InTest("dest")), "Zi p!"));
    // The entry's name "-" becomes its file name under the destination folder.
    EXPECT_EQ(Read(InTest("dest/-")), text);
}

}  // namespace
