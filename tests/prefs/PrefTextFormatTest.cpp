/*
 * Tests GPrefTextFormat, the text format of preference documents. A document is "#BEGINPREFS",
 * then each group as a quoted name followed by a "#BEGINDICT" block of quoted key and value pairs,
 * then "#ENDPREFS", with CRLF line ends. The tests check exact output bytes, escapes and how they
 * read back, the conversion of names and keys to ASCII with '@', the points where the reader stops
 * and what it keeps, which names win when they repeat, and detection of the encoding from its
 * mark. They also cover dict and table blocks stored as values, and the writing of names that
 * differ only in ways the format cannot show.
 */
#include <gtest/gtest.h>

#include "prefs/GPrefTextFormat.h"

using namespace GPrefTextFormat;

namespace {

// Builds little-endian UTF-16 bytes, low byte first, after an FF FE mark unless bom is false; for
// example u"#" (0x23) gives "\x23\x00".
std::string Utf16(std::u16string_view text, bool bom = true) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// Wraps ReadDocumentText and hands back the dictionary, with its success flag stored only when ok
// is given.
GPrefDictionary Read(std::u16string_view text, bool* ok = nullptr) {
    GPrefDictionary doc;
    const bool result = ReadDocumentText(text, doc);
    if (ok) *ok = result;
    return doc;
}

std::u16string Quoted(std::u16string_view text) {
    std::u16string out;
    AppendQuoted(out, text);
    return out;
}

}  // namespace

TEST(PrefTextFormat, EmptyDocumentIsThreeLinesAfterTheMark) {
    // UTF-16 output carries the FF FE mark; the UTF-8 output below starts straight with '#', so no
    // mark is written for it.
    EXPECT_EQ(WriteDocument({}, *GEncoding::UTF16()).Bytes(), Utf16(u"#BEGINPREFS\r\n\r\n#ENDPREFS\r\n"));
    EXPECT_EQ(WriteDocument({}, *GEncoding::UTF8()).Bytes(), "#BEGINPREFS\r\n\r\n#ENDPREFS\r\n");
}

TEST(PrefTextFormat, DocumentIsWrittenByteForByte) {
    GPrefDictionary doc;
    doc["CSPluginUI"]["LastSelectedPDFSetting"] = GString(u"Print \u00e9");
    doc["General"]["UnitV3"] = GString(u"mm");
    doc["General"]["a"] = GString(u"");
    doc["Empty"];  // no entries: not written
    // Each group is preceded by an empty line. Keys come in byte order: "UnitV3" precedes "a"
    // because 'U' (0x55) sorts before 'a' (0x61).
    const std::u16string expected =
        u"#BEGINPREFS\r\n"
        u"\r\n\"CSPluginUI\"\r\n#BEGINDICT\r\n\"LastSelectedPDFSetting\" \"Print \u00e9\"\r\n#ENDDICT\r\n"
        u"\r\n\"General\"\r\n#BEGINDICT\r\n\"UnitV3\" \"mm\"\r\n\"a\" \"\"\r\n#ENDDICT\r\n"
        u"\r\n#ENDPREFS\r\n";
    EXPECT_EQ(WriteDocument(doc, *GEncoding::UTF16()).Bytes(), Utf16(expected));

    bool ok = false;
    // The entry-less group is removed before comparing, since nothing of it is written and so
    // nothing is read.
    doc.erase("Empty");
    EXPECT_EQ(Read(expected, &ok), doc);
    EXPECT_TRUE(ok);
}

TEST(PrefTextFormat, EscapesAreWrittenAndReadAsTheProgramDoes) {
    struct Case {
        std::u16string value, written, readBack;
    };
    // Any line end (\n, \r, \r\n or \n\r) is written as one \n escape and read back as \r\n;
    // "\n\n" is two line ends. Tab, quote and backslash are escaped, while an apostrophe is
    // written as is.
    const Case cases[] = {
        {u"a\nb", u"\"a\\nb\"", u"a\r\nb"},
        {u"a\rb", u"\"a\\nb\"", u"a\r\nb"},
        {u"a\r\nb", u"\"a\\nb\"", u"a\r\nb"},
        {u"a\n\rb", u"\"a\\nb\"", u"a\r\nb"},
        {u"a\n\nb", u"\"a\\n\\nb\"", u"a\r\n\r\nb"},
        {u"t\tx", u"\"t\\tx\"", u"t\tx"},
        {u"say \"hi\"", u"\"say \\\"hi\\\"\"", u"say \"hi\""},
        {u"C:\\dir\\", u"\"C:\\\\dir\\\\\"", u"C:\\dir\\"},
        {u"it's", u"\"it's\"", u"it's"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quoted(c.value), c.written);
        GPrefDictionary doc;
        doc["g"]["k"] = GString(c.value);
        EXPECT_EQ(Read(WriteDocumentText(doc).Units())["g"]["k"].Units(), c.readBack);
    }
}

TEST(PrefTextFormat, ForeignEscapesAndRawControlsAreRead) {
    // Markers and names may share a line, separated by spaces. Inside quotes, \' reads as an
    // apostrophe, an unknown escape such as \x keeps its backslash, and a raw tab or raw CRLF is
    // kept as it stands.
    const auto doc = Read(u"#BEGINPREFS \"g\" #BEGINDICT\r\n\"k\" \"a\\xb\\'c\tq\r\nz\"\r\n#ENDDICT\r\n#ENDPREFS");
    EXPECT_EQ(doc.at("g").at("k").Units(), u"a\\xb'c\tq\r\nz");
}

TEST(PrefTextFormat, NamesAndKeysGoThroughTheAsciiConversion) {
    GPrefDictionary doc;
    // The two bytes of é and the \x01 each become '@', giving "caf@@@"; the single byte \x80 gives
    // "k@".
    doc[GBuffer("caf\xC3\xA9\x01")]["k\x80"] = GString(u"v");
    const GString text = WriteDocumentText(doc);
    EXPECT_NE(text.Units().find(u"\"caf@@@\""), std::u16string::npos);
    EXPECT_NE(text.Units().find(u"\"k@\" \"v\""), std::u16string::npos);
    EXPECT_EQ(Read(text.Units()).count("caf@@@"), 1u);
    // é becomes "@" and \x06 becomes "@", while \x07 and z pass unchanged.
    EXPECT_EQ(AsciiTextToBytes(u"\u00e9\x06\x07z").Bytes(), "@@\x07z");
}

TEST(PrefTextFormat, ReaderStopsWhereTheProgramStops) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::string> groups;
        bool ok;
    };
    const std::u16string a = u"\"a\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n#ENDDICT\r\n";
    const std::u16string b = u"\"b\"\r\n#BEGINDICT\r\n\"k\" \"2\"\r\n#ENDDICT\r\n";
    // ok is false only without a leading #BEGINPREFS or for a stray word where a group should
    // start; groups read before that point are kept. A missing end marker is fine. An empty line
    // inside a group, a missing #BEGINDICT, a key without value or an unterminated value drops
    // that group and everything after it, yet ok stays true. Any other "#" marker ends a
    // dictionary and reading goes on.
    const Case cases[] = {
        {"not a document", u"garbage " + a, {}, false},
        {"empty", u"", {}, false},
        {"leading blanks", u" \r\n\t#BEGINPREFS\r\n" + a + u"#ENDPREFS", {"a"}, true},
        {"no end marker", u"#BEGINPREFS\r\n" + a + b, {"a", "b"}, true},
        {"stray word at the end", u"#BEGINPREFS\r\n" + a + u"#STOP", {"a"}, false},
        {"empty line inside a group drops it and the rest",
         u"#BEGINPREFS\r\n" + a + u"\"c\"\r\n#BEGINDICT\r\n\"x\" \"1\"\r\n\r\n\"y\" \"2\"\r\n#ENDDICT\r\n" + b, {"a"}, true},
        {"other marker ends a dictionary", u"#BEGINPREFS\r\n\"a\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n#END\r\n" + b, {"a", "b"},
         true},
        {"missing #BEGINDICT", u"#BEGINPREFS\r\n" + a + u"\"c\"\r\n\"k\" \"1\"\r\n" + b, {"a"}, true},
        {"key without value", u"#BEGINPREFS\r\n" + a + u"\"c\"\r\n#BEGINDICT\r\n\"k\"\r\n#ENDDICT\r\n", {"a"}, true},
        {"unterminated value", u"#BEGINPREFS\r\n" + a + u"\"c\"\r\n#BEGINDICT\r\n\"k\" \"open", {"a"}, true},
        {"trailing text after a value is ignored",
         u"#BEGINPREFS\r\n\"a\"\r\n#BEGINDICT\r\n\"k\" \"1\" junk\r\n#ENDDICT\r\n", {"a"}, true},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const GPrefDictionary doc = Read(c.text, &ok);
        std::vector<std::string> names;
        for (const auto& g : doc) names.push_back(g.first.Bytes());
        EXPECT_EQ(names, c.groups) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
    }
}

TEST(PrefTextFormat, LaterGroupAndKeyOfTheSameNameWin) {
    // The second "g" replaces the first as a whole: key "o" is gone, and k takes the second
    // group's value.
    const auto doc = Read(
        u"#BEGINPREFS \"g\" #BEGINDICT\r\n\"k\" \"1\"\r\n\"k\" \"2\"\r\n\"o\" \"x\"\r\n#ENDDICT\r\n"
        u"\"g\" #BEGINDICT\r\n\"k\" \"3\"\r\n#ENDDICT\r\n");
    ASSERT_EQ(doc.count("g"), 1u);
    EXPECT_EQ(doc.at("g").size(), 1u);
    EXPECT_EQ(doc.at("g").at("k").Units(), u"3");
}

TEST(PrefTextFormat, EncodingsAreDetectedOrHonoured) {
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"\u00e9\u20ac");
    const GString text = WriteDocumentText(doc);
    std::string be = "\xFE\xFF";
    for (char16_t c : text.Units()) {
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    struct Case {
        const char* what;
        std::string bytes;
        const GEncoding* given;
    };
    // A mark decides: little- and big-endian UTF-16 and marked UTF-8 are detected with no encoding
    // given, and big-endian is read correctly even when UTF-16 is given. Unmarked UTF-16 needs the
    // encoding given; unmarked text with none given is read as the platform's 8-bit encoding.
    const Case cases[] = {
        {"UTF-16 detected", Utf16(text.Units()), nullptr},
        {"UTF-16 without mark, given UTF-16", Utf16(text.Units(), false), GEncoding::UTF16().get()},
        {"UTF-16 big-endian detected", be, nullptr},
        {"UTF-16 big-endian, given UTF-16", be, GEncoding::UTF16().get()},
        {"UTF-8 with mark detected", "\xEF\xBB\xBF" + text.ToUtf8(), nullptr},
        {"8-bit detected", GEncoding::Platform8Bit()->Encode(text).Bytes(), nullptr},
    };
    for (const Case& c : cases) {
        GPrefDictionary read;
        ReadDocument(c.bytes, c.given, read);
        EXPECT_EQ(read, doc) << c.what;
    }
}

TEST(PrefTextFormat, DictBlockRoundTripsInsideADocument) {
    GDict record;
    record["ActorName"] = GString(u"Proof \"A\"");
    record["Path"] = GString(u"C:\\x\r\ny");
    const GString block = DictBlockToText(record);
    // A dict block uses the same quoting and escapes as a document; here \r\n in the value becomes
    // \n.
    EXPECT_EQ(block.Units(),
              u"#BEGINDICT\r\n\"ActorName\" \"Proof \\\"A\\\"\"\r\n\"Path\" \"C:\\\\x\\ny\"\r\n#ENDDICT\r\n");

    GPrefDictionary doc;
    // Stored as a value, the block is escaped a second time inside the document, and the test
    // checks that reading undoes this exactly.
    doc["PrinterProcessorRegistry"]["Proof"] = block;
    const GPrefDictionary back = Read(WriteDocumentText(doc).Units());
    GDict parsed;
    ASSERT_TRUE(TextToDictBlock(back.at("PrinterProcessorRegistry").at("Proof"), parsed));
    EXPECT_EQ(parsed, record);

    EXPECT_TRUE(TextToDictBlock(GString(u"\uFEFF") + block, parsed));  // a stored mark is skipped
    EXPECT_EQ(parsed, record);
    // A failed parse returns false and empties the dictionary, which held record before.
    EXPECT_FALSE(TextToDictBlock(GString(u"not a block"), parsed));
    EXPECT_TRUE(parsed.empty());
}

TEST(PrefTextFormat, TableBlockKeepsOrderAndWhatWasRead) {
    const GTable<GString> table{GString(u"b"), GString(u"a \"q\""), GString(u"")};
    const GString text = TableBlockToText(table);
    // Items keep their given order, the empty string included, each on its own quoted line.
    EXPECT_EQ(text.Units(), u"#BEGINTABLE\r\n\"b\"\r\n\"a \\\"q\\\"\"\r\n\"\"\r\n#ENDTABLE\r\n");
    GTable<GString> back{GString(u"stale")};
    // Parsing replaces what the table held: "stale" is gone.
    TextToTableBlock(text, back);
    EXPECT_EQ(back, table);
    // The leading mark is skipped, and the items before the unterminated one are kept.
    TextToTableBlock(GString(u"\uFEFF#BEGINTABLE\r\n\"x\"\r\n\"y\"\r\n\"unterminated"), back);
    EXPECT_EQ(back, (GTable<GString>{GString(u"x"), GString(u"y")}));
    // Text that is not a table block leaves the table empty.
    TextToTableBlock(GString(u"#BEGINDICT\r\n"), back);
    EXPECT_TRUE(back.empty());
}

// Names the format can't tell apart are written once: written twice, the reader would keep
// only the last group, and the entries of the other would be lost without a word.
TEST(PrefTextFormat, GroupsAndKeysThatWriteAlikeAreWrittenOnceWithAllEntries) {
    struct Case {
        const char* what;
        GPrefDictionary document;
        GPrefDictionary read;
    };
    // é and è each become "Caf@@", so both groups are written as one that holds both entries.
    // "x\ny" and "x\r\ny" are both written with the \n escape and read as "x\r\ny". "k\xC3" and
    // "k\xC4" both write as "k@", and the value of the later key in byte order, "2", stays.
    const Case cases[] = {
        {"group names differing in bytes above 127",
         {{GBuffer("Caf\xC3\xA9"), {{"a", GString(u"1")}}}, {GBuffer("Caf\xC3\xA8"), {{"b", GString(u"2")}}}},
         {{GBuffer("Caf@@"), {{"a", GString(u"1")}, {"b", GString(u"2")}}}}},
        {"group names differing in the form of a line end",
         {{GBuffer("x\ny"), {{"a", GString(u"1")}}}, {GBuffer("x\r\ny"), {{"b", GString(u"2")}}}},
         {{GBuffer("x\r\ny"), {{"a", GString(u"1")}, {"b", GString(u"2")}}}}},
        {"keys of one group: the later value stays",
         {{GBuffer("g"), {{GBuffer("k\xC3"), GString(u"1")}, {GBuffer("k\xC4"), GString(u"2")}, {"m", GString(u"3")}}}},
         {{GBuffer("g"), {{"k@", GString(u"2")}, {"m", GString(u"3")}}}}},
    };
    for (const Case& c : cases) {
        GPrefDictionary read;
        ReadDocument(WriteDocument(c.document, *GEncoding::UTF16()).View(), nullptr, read);
        EXPECT_EQ(read, c.read) << c.what;
        const std::u16string text = WriteDocumentText(c.document).Units();
        // The first and the last "#BEGINDICT" being at the same position means that only one group
        // block was written.
        EXPECT_EQ(text.find(u"#BEGINDICT"), text.rfind(u"#BEGINDICT")) << c.what << ": one group written";
    }
}
