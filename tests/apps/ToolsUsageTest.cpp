// Every program as a person first meets it: help on stdout with exit 0, and a usage error
// that says what was wrong, with the short usage on stderr and exit 2.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

// One run of a program: its arguments, the expected exit code, and a piece of text that each
// stream must contain.
struct UsageCase {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    int code;
    const char* outHas;  // on stdout; null: stdout stays empty
    const char* errHas;  // on stderr; null: stderr stays empty
};

// Each case runs one program once. Exit 0 goes with help text on stdout and an empty stderr; exit
// 2 goes with a message and the usage line on stderr and nothing on stdout.
TEST(Tools, HelpAndUsageErrors) {
    const std::string png = mrvtest::TestFolder().Child("picture.png").ToUtf8();
    // The explicit length 16 is needed because the bytes contain NULs, where a plain C-string
    // constructor would stop. The mrvprefs dump case below expects this file to be refused as no
    // preference file.
    mrvtest::WriteFile(GPathName::FromUtf8(png), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const UsageCase cases[] = {
        {"layout-host --help", LAYOUT_HOST_PATH, {"--help"}, 0, "usage: layout-host", nullptr},
        {"layout-host -h", LAYOUT_HOST_PATH, {"-h"}, 0, "--headless", nullptr},
        {"layout-host, an unknown option", LAYOUT_HOST_PATH, {"--bogus"}, 2, nullptr, "unknown option '--bogus'\nusage: layout-host"},
        {"layout-host, a missing value", LAYOUT_HOST_PATH, {"--open"}, 2, nullptr, "--open needs a value\nusage: layout-host"},
        {"layout-host export-pdf without job options", LAYOUT_HOST_PATH, {"export-pdf", "a.lhd", "--out", "a.pdf"}, 2, nullptr,
         "export-pdf needs --joboptions FILE and --out PDF\nusage: layout-host export-pdf"},
        {"companion --help", COMPANION_PATH, {"--help"}, 0, "usage: VidizevOvoziroriRiz serve", nullptr},
        {"companion -h", COMPANION_PATH, {"-h"}, 0, "connector add NAME", nullptr},
        {"companion, nothing", COMPANION_PATH, {}, 2, nullptr, "no command given\nusage: VidizevOvoziroriRiz"},
        {"companion, an unknown command", COMPANION_PATH, {"frob"}, 2, nullptr, "unknown command 'frob'\nusage:"},
        {"companion, send without a Connector", COMPANION_PATH, {"send", "x"}, 2, nullptr, "'send' takes FILE --connector NAME"},
        {"companion, add without job options", COMPANION_PATH, {"connector", "add", "A", "--pdf-settings", "P"}, 2, nullptr,
         "'connector add' needs --joboptions FILE\nusage: VidizevOvoziroriRiz connector add"},
        {"companion, serve with a bad tick", COMPANION_PATH, {"serve", "--tick-ms", "0"}, 2, nullptr, "--tick-ms MS"},
        {"sample-connector --help", SAMPLE_CONNECTOR_PATH, {"--help"}, 0, "usage: sample-connector PATH", nullptr},
        {"sample-connector -h", SAMPLE_CONNECTOR_PATH, {"-h"}, 0, "MORVALE_CONNECTOR_NAME", nullptr},
        {"sample-connector, nothing", SAMPLE_CONNECTOR_PATH, {}, 2, nullptr, "no PATH given\nusage: sample-connector"},
        {"sample-connector, two paths", SAMPLE_CONNECTOR_PATH, {"a", "b"}, 2, nullptr, "2 arguments were given"},
        {"mrvprefs --help", MRVPREFS_PATH, {"--help"}, 0, "usage: mrvprefs dump FILE", nullptr},
        {"mrvprefs -h", MRVPREFS_PATH, {"-h"}, 0, "Exit codes", nullptr},
        {"mrvprefs, nothing", MRVPREFS_PATH, {}, 2, nullptr, "no command given\nusage: mrvprefs"},
        {"mrvprefs, an unknown command", MRVPREFS_PATH, {"frob", "x"}, 2, nullptr, "unknown command 'frob'"},
        {"mrvprefs, get without its key", MRVPREFS_PATH, {"get", "x", "g"}, 2, nullptr,
         "'get' takes FILE GROUP KEY, but 2 arguments were given\nusage:"},
        {"mrvprefs, a picture", MRVPREFS_PATH, {"dump", png}, 2, nullptr, "picture.png: not a preference file"},
        {"mrvzip --help", MRVZIP_PATH, {"--help"}, 0, "usage: mrvzip list ARCHIVE", nullptr},
        {"mrvzip -h", MRVZIP_PATH, {"-h"}, 0, "--password-file FILE", nullptr},
        {"mrvzip, nothing", MRVZIP_PATH, {}, 2, nullptr, "no command given\nusage: mrvzip"},
        {"mrvzip, cat without a pattern", MRVZIP_PATH, {"cat", "a.zip"}, 2, nullptr,
         "'cat' takes ARCHIVE PATTERN, but 1 argument was given\nusage:"},
        {"mrvzip, a password file without a name", MRVZIP_PATH, {"extract", "a.zip", "d", "--password-file"}, 2, nullptr,
         "--password-file needs a FILE"},
        {"mrvbus --help", MRVBUS_PATH, {"--help"}, 0, "usage: mrvbus status", nullptr},
        {"mrvbus -h", MRVBUS_PATH, {"-h"}, 0, "listen", nullptr},
        {"mrvbus, nothing", MRVBUS_PATH, {}, 2, nullptr, "no command given\nusage: mrvbus"},
        {"mrvbus, status with an argument", MRVBUS_PATH, {"status", "x"}, 2, nullptr, "'status' takes no arguments"},
        {"mrvbus, send to no process number", MRVBUS_PATH, {"send", "me", "145"}, 2, nullptr, "a process number, not 'me'"},
        {"mrvbus, listen with an unknown flag", MRVBUS_PATH, {"listen", "--all", "1"}, 2, nullptr, "does not take '--all'"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The result carries the exit code and both captured streams, and r.err is printed on
        // failure so that a wrong code shows what the program said.
        const mrvtest::ToolResult r = mrvtest::RunTool(c.program, c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // outHas and errHas are matched as substrings, so each case pins only the part of the
        // message it cares about, while a null demands that the stream be exactly empty.
        if (c.outHas) EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
        else EXPECT_EQ(r.out, "");
        if (c.errHas) EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, "");
    }
}

// The reader's own "probably corrupt" stays; a missing password is said beside it.
TEST(Tools, MrvzipSaysAnEncryptedEntryNeedsAPassword) {
    // Adding a Connector through the companion program produces a settings archive whose project
    // entry mrvzip reports as encrypted. The job options file is a small one written just for
    // this.
    const GPathName jobOptions = mrvtest::TestFolder().Child("print.joboptions");
    mrvtest::WriteFile(jobOptions, "<< /ColorConversionStrategy /LeaveColorUnchanged >>\n");
    ASSERT_EQ(mrvtest::RunTool(COMPANION_PATH, {"connector", "add", "Locked", "--pdf-settings", "P", "--joboptions",
                                                jobOptions.ToUtf8()}).code, 0);
    std::string archive;
    // The test does not fix where the archive goes, so the whole test folder is searched for it by
    // name. The last match wins, and finding none stops the test.
    for (const auto& e : std::filesystem::recursive_directory_iterator(mrvtest::TestFolder().ToUtf8()))
        if (e.path().filename() == "ConnectorSettings.zip") archive = e.path().string();
    ASSERT_FALSE(archive.empty());
    const std::string dest = mrvtest::TestFolder().Child("out").ToUtf8();
    const struct {
        std::vector<std::string> args;
        const char* readerSays;
    } cases[] = {{{"extract", archive, dest}, "is probably corrupt"}, {{"cat", archive, "Project/.*"}, "unzOpenCurrentFilePassword"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const mrvtest::ToolResult r = mrvtest::RunTool(MRVZIP_PATH, c.args);
        // Exit 1, not 2: the arguments are valid, but the archive cannot be read without a
        // password.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.readerSays), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("mrvzip: the entry Project/Project.prefs is encrypted and no --password-file was given"),
                  std::string::npos) << r.err;
    }
}

}  // namespace
