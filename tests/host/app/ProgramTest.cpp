// layout-host as a real process: the option queue (options after --menu run inside the
// plug-in's modal dialog), exit codes, headless alerts, reference checks, saves of new
// documents, malformed input and the direct exports.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "HostTestSupport.h"

namespace {

using hosttest::RunHost;

std::string S(const QString& s) { return s.toStdString(); }
// Sample paths are needed as std::string because the program's arguments are passed as a vector of
// those.
std::string Sample(const char* name) { return S(hosttest::Sample(name)); }

struct ProgramCase {
    const char* what;
    std::vector<std::string> args;
    int code;
    // An empty fragment matches any stderr, since find of an empty string returns 0.
    const char* stderrHas;  // a line fragment expected on stderr
};

// Each row runs layout-host as its own process and takes its options in the order given: options
// after --menu, such as --accept or --cancel, act on the dialog that item opened. Alerts reach
// stderr as "alert", the program name and the text, separated by tabs. Only the run that needed no
// answer ends with 0; alerts and failures give 1, a malformed command line gives 2 and a named
// reference leak gives 3.
TEST(LayoutHost, OptionsRunInOrderWithExitCodes) {
    const std::string plugins = S(hosttest::PlugInFolder());
    const std::string letter = Sample("Letter.lhd");
    const ProgramCase cases[] = {
        {"accepted inside the dialog", {"--headless", "--plugins", plugins, "--units", "mm", "--open", letter,
          "--menu", "File/Test Export Letter.lhd...", "--accept", "--check-references", "--quit"},
         1, "alert\tlayout-host\taccepted Letter.lhd: 1 pages, unit 0x1205\n"},
        {"cancelled inside the dialog", {"--headless", "--plugins", plugins, "--open", letter, "--menu",
          "File/Test Export Letter.lhd...", "--cancel", "--check-references", "--quit"},
         1, "alert\tlayout-host\tcancelled\n"},
        {"line breaks written as \\n", {"--headless", "--plugins", plugins, "--menu", "Help/About Test Plug-In...",
          "--quit"}, 1, "alert\tlayout-host\tTest Plug-In\\nby Morvale, version 1.0\n"},
        {"missing item", {"--headless", "--plugins", plugins, "--open", letter, "--menu", "File/Nothing", "--quit"},
         1, "no menu item 'File/Nothing'"},
        {"disabled item", {"--headless", "--plugins", plugins, "--menu", "File/Test Export...", "--quit"},
         1, "is disabled"},
        {"book item with chapters", {"--headless", "--plugins", plugins, "--open", Sample("Travels.lhb"),
          "--select-chapters", "2,3", "--menu", "Book/Test Book Export...", "--check-references", "--quit"},
         1, "book: 2 of 3 chapters selected"},
        {"nothing needed an answer", {"--headless", "--plugins", plugins, "--open", letter, "--check-references", "--quit"},
         0, ""},
        {"leak named", {"--headless", "--plugins", plugins, "--menu", "File/Leak Reference", "--check-references",
          "--quit"}, 3, "IFrontDocumentUtils (0x1D03E)"},
        {"fault before the plug-ins start", {"--headless", "--plugins", plugins, "--fail", "iface:0xD204", "--open",
          letter, "--menu", "File/Test Export Letter.lhd...", "--quit"}, 1, "no menu item"},
        {"dialog option without a dialog", {"--headless", "--plugins", plugins, "--accept"}, 1, "no dialog is open"},
        {"dialog left open", {"--headless", "--plugins", plugins, "--open", letter, "--menu",
          "File/Test Export Letter.lhd..."}, 1, "modal dialog open"},
        {"missing document", {"--headless", "--open", "/nonexistent/x.lhd", "--quit"}, 1, "x.lhd"},
        {"unknown chapter", {"--headless", "--open", Sample("Travels.lhb"), "--select-chapters", "7"}, 1, "chapter 7"},
        {"unknown option", {"--headless", "--bogus"}, 2, "unknown option '--bogus'"},
        {"unknown fault", {"--headless", "--fail", "nonsense"}, 2, "unknown fault 'nonsense'"},
        {"missing value", {"--headless", "--open"}, 2, "--open needs a value"},
        {"bad unit", {"--headless", "--units", "furlong"}, 1, "unknown unit"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        const mrvtest::ToolResult r = RunHost(c.args);
        // The whole stderr is printed when a code differs, so a failing row shows what the program
        // said.
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    }
}

// An option that can't run is an error at once: nobody is there to close a dialog left open.
TEST(LayoutHost, HeadlessNeverWaitsForAPersonNorSkipsAnOption) {
    const std::string plugins = S(hosttest::PlugInFolder());
    const std::string letter = Sample("Letter.lhd");
    const ProgramCase cases[] = {
        {"--quit after a dialog left open", {"--headless", "--plugins", plugins, "--open", letter, "--menu",
          "File/Test Export Letter.lhd...", "--quit"}, 1, "--quit cannot run while a dialog is open"},
        {"--check-references after a dialog left open", {"--headless", "--plugins", plugins, "--open", letter, "--menu",
          "File/Test Export Letter.lhd...", "--check-references", "--open", letter}, 1,
         "--check-references cannot run while a dialog is open"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        // timeout sends TERM after 60 seconds and KILL 5 seconds later, so a run that waited for a
        // person would end with timeout's own code instead of hanging the suite; the expected code
        // 1 only comes from a program that stopped by itself.
        std::vector<std::string> args{"-k", "5", "60", MRV_BIN_DIR "/layout-host"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const mrvtest::ToolResult r = mrvtest::RunTool("/usr/bin/timeout", args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    }
}

// A new document has no file yet; the accepted plug-in export saves it into the current folder,
// which is why both runs start in the test folder.
TEST(LayoutHost, NewDocumentIsSavedIntoTheCurrentFolderUnlessSavingFails) {
    const QString dir = hosttest::TestDir();
    const std::string plugins = S(hosttest::PlugInFolder());
    const std::vector<std::string> args{"--headless", "--plugins", plugins, "--new", "Fresh", "--menu",
                                        "File/Test Export Fresh...", "--accept", "--check-references", "--quit"};
    std::vector<std::string> failing = args;
    // Index 3 puts "--fail save" right after "--headless --plugins <folder>", before the document
    // is created.
    failing.insert(failing.begin() + 3, {"--fail", "save"});
    mrvtest::ToolResult r = hosttest::RunHostIn(dir, failing);
    EXPECT_EQ(r.code, 1) << r.err;  // the alert was answered by default
    EXPECT_NE(r.err.find("alert\tlayout-host\tsave failed"), std::string::npos) << r.err;
    // The failing run goes first, so a file found later can only come from the second, successful
    // run.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/Fresh.lhd")));
    r = hosttest::RunHostIn(dir, args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("accepted Fresh"), std::string::npos) << r.err;
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/Fresh.lhd")));
}

TEST(LayoutHost, MalformedDocumentIsOneLineAndUntouched) {
    const QString path = hosttest::TestDir() + QStringLiteral("/Broken.lhd");
    // The JSON is cut off: the open array and objects are never closed.
    const QByteArray bytes = "{ \"pageSize\": [612, 792], \"pages\": [ { \"items\": [ ";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString out = hosttest::TestDir() + QStringLiteral("/out.pdf");
    // The broken file is also given as the job options, so whichever of the two is read first, the
    // run fails on malformed input.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--open", S(path), "--modify", "--quit"},
          std::vector<std::string>{"export-pdf", S(path), "--joboptions", S(path), "--out", S(out)},
          std::vector<std::string>{"package", S(path), "--out", S(hosttest::TestDir() + QStringLiteral("/pkg"))}}) {
        const mrvtest::ToolResult r = RunHost(args);
        EXPECT_EQ(r.code, 1) << r.err;
        const std::string own = r.err.substr(r.err.find("layout-host: "));
        // Exactly one newline from the program's own "layout-host: " prefix to the end means the
        // failure is reported on a single line.
        EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << r.err;
    }
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The --modify run must not have rewritten the malformed file: its bytes are unchanged.
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_FALSE(QFile::exists(out));
}

// The preset sets compatibility level 1.4, a bleed offset with document bleed off, and a device
// resolution; every export is expected to report PDF 1.4 and a bleed box different from its trim
// box.
TEST(LayoutHost, DirectExportsAndPackages) {
    const QString dir = hosttest::TestDir();
    const QString jobOptions = dir + QStringLiteral("/Print.joboptions");
    QFile file(jobOptions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("% a preset\n<< /CompatibilityLevel 1.4 /BleedOffset [9 9 9 9] /UseDocumentBleed false >> "
               "setdistillerparams\n<< /HWResolution [2400 2400] >> setpagedevice\n");
    file.close();
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        const char* source;
        const char* pages;
    } cases[] = {
        {"all pages", {}, "Brochure.lhd", "2"},
        {"a range", {"--range", "2"}, "Brochure.lhd", "1"},
        {"spreads", {"--spreads"}, "Brochure.lhd", "2"},  // page 1 alone, then nothing more to pair
        {"a book", {}, "Travels.lhb", "6"},
    };
    // Each case writes its own numbered file, out1.pdf to out4.pdf, so no case reads another's
    // output.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = dir + QStringLiteral("/out%1.pdf").arg(++n);
        std::vector<std::string> args{"export-pdf", Sample(c.source), "--joboptions", S(jobOptions), "--out", S(pdf)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const mrvtest::ToolResult r = RunHost(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(hosttest::PdfInfo(pdf, "Pages:"), c.pages);
        EXPECT_EQ(hosttest::PdfInfo(pdf, "PDF version:"), "1.4");
        EXPECT_NE(hosttest::PdfInfo(pdf, "TrimBox:"), hosttest::PdfInfo(pdf, "BleedBox:"));
    }
    // Settings that would change the PDF and are not applied are named on one line, others not.
    QFile converting(dir + QStringLiteral("/Convert.joboptions"));
    ASSERT_TRUE(converting.open(QIODevice::WriteOnly));
    converting.write("<< /ColorConversionStrategy /CMYK /SubsetFonts false /OtherNamespaces [ << /Namespace [ (Adobe) "
                     "(CreativeSuite) (2.0) ] /PDFXOutputIntentProfileSelector /DocumentCMYK >> << /Namespace [ (Other) "
                     "(Tool) (1.0) ] /PDFX3Check true >> ] >> setdistillerparams\n");
    converting.close();
    // With the plain preset, "not applied" must be absent. With the converting one, the whole line
    // must appear, naming the three keys in that order; /PDFX3Check, in the second namespace, is
    // not among them.
    for (const auto& [preset, line] : {std::pair<QString, std::string>{jobOptions, ""},
                                       {converting.fileName(), "layout-host: not applied from the job options: "
                                                                "/ColorConversionStrategy /SubsetFonts "
                                                                "/PDFXOutputIntentProfileSelector\n"}}) {
        const mrvtest::ToolResult r = RunHost({"export-pdf", Sample("Letter.lhd"), "--joboptions", S(preset), "--out",
                                               S(dir + QStringLiteral("/named.pdf"))});
        EXPECT_EQ(r.code, 0) << r.err;
        // The found/not-found result must equal whether a line is expected, so the same check
        // covers both presets.
        EXPECT_EQ(r.err.find(line.empty() ? "not applied" : line) != std::string::npos, !line.empty()) << r.err;
    }
    // Without --joboptions the export is a command-line error, exit code 2.
    EXPECT_EQ(RunHost({"export-pdf", Sample("Letter.lhd"), "--out", S(dir + QStringLiteral("/x.pdf"))}).code, 2);
    EXPECT_EQ(RunHost({"export-pdf", Sample("Letter.lhd"), "--joboptions", S(jobOptions), "--out",
                       S(dir + QStringLiteral("/x.pdf")), "--range", "9"}).code, 1);
    const QString package = dir + QStringLiteral("/Brochure Folder");
    // The folder name has a space, so the path must survive as one argument; the package holds the
    // document, the instructions, the linked image under Links and a non-empty fonts folder.
    mrvtest::ToolResult r = RunHost({"package", Sample("Brochure.lhd"), "--out", S(package)});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* f : {"Brochure.lhd", "Instructions.txt", "Links/logo.png"})
        EXPECT_TRUE(QFile::exists(package + QLatin1Char('/') + QLatin1String(f))) << f;
    EXPECT_FALSE(QDir(package + QStringLiteral("/Document fonts")).isEmpty());
    r = RunHost({"package", Sample("Brochure.lhd"), "--out", S(package)});  // the folder exists now
    // A second package onto the now existing folder is refused.
    EXPECT_EQ(r.code, 1);
    const QString bookPackage = dir + QStringLiteral("/Travels Folder");
    r = RunHost({"package", Sample("Travels.lhb"), "--out", S(bookPackage)});
    ASSERT_EQ(r.code, 0) << r.err;
    // A book package holds the book file, its chapters and the instructions; the first and third
    // chapters are the ones checked.
    for (const char* f : {"Travels.lhb", "Chapter1.lhd", "Chapter3.lhd", "Instructions.txt"})
        EXPECT_TRUE(QFile::exists(bookPackage + QLatin1Char('/') + QLatin1String(f))) << f;
}

}  // namespace
