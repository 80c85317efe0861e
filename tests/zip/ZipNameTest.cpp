/*
 * Table-driven tests of the zip entry name helpers: reading a name from an extra field, checking
 * UTF-8, converting DOS code page bytes and normalising names for the file system. Each table is
 * walked in a loop, with the case's label or input as the failure message.
 */
#include <gtest/gtest.h>

#include <string>

#include "zip/ZipEntryName.h"

namespace names = Morvale::ZipEntryName;

namespace {

// Builds one extra-field block in the layout this parser reads: two identifier bytes, a four-byte
// big-endian length, then the data. For example, "xyz" gives a, b, 00 00 00 03, "xyz", nine bytes
// in all.
std::string Block(unsigned char a, unsigned char b, const std::string& data) {
    std::string block{char(a), char(b)};
    const quint32 n = quint32(data.size());
    block += char(n >> 24);
    block += char(n >> 16);
    block += char(n >> 8);
    block += char(n);
    return block + data;
}

const std::string kBom = "\xEF\xBB\xBF";

struct FieldCase {
    const char* what;
    std::string extra;
    bool found;
    QString name;
};

TEST(ZipNameTest, UnicodeNameField) {
    // A name is taken from the first block with the matching identifier whose data starts with
    // kBom. In "length beyond the field", the 12-byte block is cut to 8 bytes, which leaves only 2
    // of its 6 data bytes.
    const FieldCase cases[] = {
        {"name block", Block(0xD3, 0xD7, kBom + "K\xC3\xB6ln.txt"), true, QString::fromUtf8("Köln.txt")},
        {"after another block", Block(0x01, 0x02, "xyz") + Block(0xD3, 0xD7, kBom + "b.txt"), true, "b.txt"},
        {"empty name", Block(0xD3, 0xD7, kBom), true, ""},
        {"block without mark is skipped", Block(0xD3, 0xD7, "plain") + Block(0xD3, 0xD7, kBom + "c"), true, "c"},
        {"only a block without mark", Block(0xD3, 0xD7, "plain"), false, ""},
        {"reversed identifier", Block(0xD7, 0xD3, kBom + "x"), false, ""},
        {"empty field", "", false, ""},
        {"one byte", "\xD3", false, ""},
        {"identifier without length", "\xD3\xD7\x00\x00", false, ""},
        {"length beyond the field", Block(0xD3, 0xD7, kBom + "abc").substr(0, 8), false, ""},
        {"huge length", std::string("\xD3\xD7\xFF\xFF\xFF\xFF", 6) + kBom + "abc", false, ""},
        // A standard block (little-endian 2-byte length) reads as a far too long length.
        {"standard timestamp block", std::string("UT\x05\x00\x03\x10\x20\x30\x40", 9), false, ""},
    };
    for (const FieldCase& c : cases) {
        // Seeding a non-empty value means the "empty name" case proves the parser wrote the empty
        // result. The name is checked only when a block is expected to be found.
        QString name = "untouched";
        EXPECT_EQ(names::ParseUnicodeNameField(c.extra.data(), c.extra.size(), name), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.what;
        }
    }
}

TEST(ZipNameTest, Utf8Validity) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain ascii", true},
        {"Gr\xC3\xBC\xC3\x9F" "e", true},
        {"\xF0\x9F\x98\x80", true},                  // U+1F600
        {"\x81" "ber", false},                       // CP437 ü
        {"\xC3", false},                             // cut short
        {"\xC0\xAF", false},                         // overlong "/"
        {"\xE0\x80\xAF", false},                     // overlong "/"
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
        {"\xE2\x82", false},
    };
    // The raw bytes are streamed as the failure message.
    for (const auto& c : cases) EXPECT_EQ(names::IsValidUtf8(c.bytes.data(), int(c.bytes.size())), c.valid) << c.bytes;
}

TEST(ZipNameTest, DosCodePageIs437) {
    // ASCII bytes pass through unchanged, and only the bytes above 0x7F go through the code page
    // table.
    EXPECT_EQ(names::FromDosCodePage("\x81" "ber \x9C\xE1"), QString::fromUtf8("über £ß"));
}

TEST(ZipNameTest, NormalisedForTheFileSystem) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"report?.pdf", "report_.pdf"},
        {"a:b.txt", "a_b.txt"},
        {"c:/x.txt", "c:/x.txt"},
        {"C:\\x:y.txt", "C:\\x_y.txt"},
        {"c:x.txt", "c_x.txt"},
        {"\\\\?\\c:\\x?.txt", "\\\\?\\c:\\x_.txt"},
        {"\\\\?\\x:y", "\\\\?\\x_y"},
        {"1:/x", "1_/x"},
        {"a*b\"c<d>e|f", "a_b_c_d_e_f"},
        {QString("a") + QChar(0x01) + "b" + QChar(0x1F) + QChar(0x7F), "a_b__"},
        {QString("x") + QChar(0xFFFD) + QChar(0xFFFC), "x__"},
        {"name...", "name"},
        {"dir./file", "dir./file"},
        {"..", ""},
        {QString("trailing.") + QChar(0x01), "trailing._"},
        {"dir/sub/", "dir/sub/"},
        {"a\\b.txt", "a\\b.txt"},
        {QString::fromUtf8("e\xCC\x81.txt"), QString::fromUtf8("\xC3\xA9.txt")},  // NFC
    };
    for (const auto& c : cases) EXPECT_EQ(names::Normalise(c.in), c.out) << c.in.toStdString();
}

}  // namespace
