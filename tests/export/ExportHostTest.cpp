// The document and book exports end to end: the host stand-in in this process, the
// companion stand-in serving on the bus, Connectors registered through the companion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <fstream>
#include <regex>

#include "RecordingUserMessage.h"
#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "export/GCPTExportPaths.h"
#include "export/GCPTSaveAsTool.h"
#include "export/GIDCSPExportBookAction.h"
#include "export/GIDCSPExportSupport.h"
#include "export/GIDCSPSaveAsAction.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GStringPoolSupport.h"
#include "foundation/GUserMessage.h"
#include "host/Host.h"
#include "host/model/Document.h"
#include "host/sdk/Objects.h"
#include "host/sdk/Runtime.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/PDFExport.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefTextFormat.h"

namespace fs = std::filesystem;

namespace {

GString U(const std::string& utf8) { return GString::FromUtf8(utf8); }
QString Q(const GPathName& path) { return QString::fromStdString(path.ToUtf8()); }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Font names the tests use as fonts that are not installed; exports that use them are expected to
// report them missing.
const char* const kMissingA = "Nofont Alpha";
const char* const kMissingB = "Nofont Beta";

// A document of `pages` pages in an installed font, with the given fonts used on page 1.
GPathName MakeDocument(const std::string& name, int pages, const std::vector<std::string>& fonts = {}) {
    // The new document's pages are cleared so that it holds exactly `pages` pages.
    host::Document document = host::Document::NewNamed(QString::fromStdString(name));
    document.pages.clear();
    for (int i = 0; i < pages; ++i) {
        host::Page page;
        // Each page gets one text item in an installed font. The items for the extra fonts reuse
        // its frame and text, in style "Regular", which is why missing fonts are reported as
        // "<family> Regular".
        host::Item text;
        text.frame = QRectF(72, 72, 300, 30);
        text.fontFamily = QStringLiteral("DejaVu Sans");
        text.fontStyle = QStringLiteral("Book");
        text.text = QStringLiteral("%1 page %2").arg(QString::fromStdString(name)).arg(i + 1);
        page.items.push_back(text);
        if (i == 0) {
            for (const std::string& font : fonts) {
                text.fontFamily = QString::fromStdString(font);
                text.fontStyle = QStringLiteral("Regular");
                page.items.push_back(text);
            }
        }
        document.pages.push_back(page);
    }
    // A failed save fails the test through EXPECT_TRUE, but the path is returned anyway.
    const GPathName path = mrvtest::TestFolder().Child(name + ".lhd");
    QString error;
    EXPECT_TRUE(document.Save(Q(path), &error)) << error.toStdString();
    return path;
}

// A book of chapters with 1, 2, 3 ... pages; `fonts[i]` are chapter i's extra fonts.
GPathName MakeBook(const std::string& name, int chapters, const std::map<int, std::vector<std::string>>& fonts = {}) {
    // Example: MakeBook("Guide", 3) writes {"chapters": ["Guide-1.lhd", "Guide-2.lhd",
    // "Guide-3.lhd"]} with chapters of 1, 2 and 3 pages, 6 pages in all.
    std::string json = "{\"chapters\": [";
    for (int i = 0; i < chapters; ++i) {
        const std::string chapter = name + "-" + std::to_string(i + 1);
        // Keys are zero-based chapter indexes: {1, {kMissingA}} puts the font into "<name>-2".
        const auto f = fonts.find(i);
        MakeDocument(chapter, i + 1, f == fonts.end() ? std::vector<std::string>{} : f->second);
        json += (i ? ", \"" : "\"") + chapter + ".lhd\"";
    }
    const GPathName path = mrvtest::TestFolder().Child(name + ".lhb");
    mrvtest::WriteFile(path, json + "]}");
    return path;
}

// The result is -1 when pdfinfo fails or prints no "Pages:" line, so page comparisons fail instead
// of throwing. stoi only ever sees the matched digits.
int PdfPages(const GPathName& pdf) {
    const auto r = mrvtest::RunTool("/usr/bin/pdfinfo", {pdf.ToUtf8()});
    std::smatch m;
    if (r.code != 0 || !std::regex_search(r.out, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
    return std::stoi(m[1]);
}

std::string Error(const std::string& text) { return "Export to Connector error: Plug-in Error: " + text; }

// The messages without the host's reason that may follow on the next line.
std::vector<std::string> StepLines(std::vector<std::string> messages) {
    // With no newline, find gives npos and the whole message is kept.
    for (std::string& m : messages) m = m.substr(0, m.find('\n'));
    return messages;
}

class HostExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Relative paths in this process resolve against the test folder from here on.
        QDir::setCurrent(Q(mrvtest::TestFolder()));
        RegisterPluginMessages();
        // The page range widget's own text, which the widget library registers.
        const GStringPoolEntry pages[] = {{GIDCSPMessageKeys::kPagesKey, "Pages"}};
        GStringPoolSupport::AddStringPoolData("enUS", "WinAnsiEncoding", pages, 1);
        // The recording sink replaces the user-message instance before the host exists. TearDown
        // sets it back to null only after the host is gone.
        GUserMessage::SetInstance(&messages_);
        // The bus starts before the host and ends in TearDown only after every companion has been
        // stopped.
        StartIPCLayer();
        host_ = std::make_unique<host::Host>(host::Host::Options{});
    }
    void TearDown() override {
        // The tool and both actions go first, so references they still hold are not counted as the
        // host's leaks.
        tool_.reset();
        document_.reset();
        book_.reset();
        EXPECT_EQ(host_->ReferenceLeaks(), std::vector<std::string>{});
        host_.reset();
        // Each companion started by Serve is stopped and waited for before the bus ends.
        for (platform::ProcessId pid : servers_) {
            platform::StopProcess(pid);
            mrvtest::WaitChild(pid);
        }
        EndIPCLayer();
        GUserMessage::SetInstance(nullptr);
    }

    void Serve() {
        const platform::ProcessId pid =
            platform::StartProcess(GPathName::FromUtf8(COMPANION_PATH), {"serve", "--tick-ms", "10"});
        servers_.push_back(pid);
        // Returns once the bus sees the companion, so the first export cannot race its start.
        GPPIPCManager::GetInstance()->WaitForProcess(pid);
    }
    // Registers a Connector through the companion; `package` asks for the file package.
    void AddConnector(const std::string& name, bool package, std::vector<std::string> more = {}) {
        // Both files are rewritten on every call, so each Connector added takes the current job
        // options and settings. IncludeFilePackage follows `package`.
        const GPathName options = mrvtest::TestFolder().Child("Print.joboptions");
        mrvtest::WriteFile(options, "<< /CompatibilityLevel 1.4 >> setdistillerparams");
        const GPathName settings = mrvtest::TestFolder().Child("settings.prefs");
        mrvtest::WriteFile(settings, GPrefTextFormat::WriteDocument(
                                         {{GBuffer("PluginSettings"),
                                           {{GBuffer("UserSettings"), GString(u"true")},
                                            {GBuffer("IncludeFilePackage"), package ? GString(u"true") : GString(u"false")}}}},
                                         *GEncoding::UTF16()).Bytes());
        std::vector<std::string> args{"connector", "add", name, "--pdf-settings", "Print", "--joboptions",
                                      options.ToUtf8(), "--plugin-settings", settings.ToUtf8()};
        // Extra arguments go after the fixed ones, e.g. {"--cache-number", "637640"}.
        args.insert(args.end(), more.begin(), more.end());
        const auto r = mrvtest::RunTool(COMPANION_PATH, args);
        // ASSERT_EQ in a void helper returns only from the helper; the test itself goes on.
        ASSERT_EQ(r.code, 0) << r.err;
    }
    void Open(const GPathName& path) {
        QString error;
        ASSERT_TRUE(host_->Open(Q(path), &error)) << error.toStdString();
    }
    void Fault(const std::string& name) {
        QString error;
        ASSERT_TRUE(host_->AddFault(QString::fromStdString(name), &error)) << error.toStdString();
    }
    // One export as the dialog's OK runs it: a tool on the action, the Connector chosen.
    void Export(GCPTSaveAsAction& action, const std::string& connector, const std::string& range = "") {
        // Cleared first, so each check after an export sees only that export's messages.
        messages_.errors.clear();
        ExportDialogOptions options;
        // The action is enabled only while the tool runs. The tool is built on options local to
        // this call and destroyed before the leak check.
        action.SetEnabled(true);
        tool_ = std::make_unique<GCPTSaveAsTool>(&action, &options);
        tool_->SelectConnector(U(connector));
        if (!range.empty()) tool_->SetPageRange(U(range));
        tool_->Execute();
        tool_.reset();
        action.SetEnabled(false);
        // A leak check after every single export names the Connector whose export left references
        // behind.
        EXPECT_EQ(host_->ReferenceLeaks(), std::vector<std::string>{}) << "after exporting to " << connector;
    }
    GIDCSPSaveAsAction& Document() {
        // Created once and kept, so GetPDFPath and GetPackagePath after an export report that
        // export's paths.
        if (!document_) document_ = std::make_unique<GIDCSPSaveAsAction>();
        return *document_;
    }
    GIDCSPExportBookAction& Book() {
        if (!book_) book_ = std::make_unique<GIDCSPExportBookAction>();
        return *book_;
    }
    static GPathName ExportFolder(const std::string& connector) {
        GPathName user;
        EXPECT_TRUE(GCPTExportPaths::GetUserFolder(user));
        // The Connector's name passes through SafeFolderName;
        // ConnectorNamesStayInsideTheExportFolder relies on this for names like "../../x".
        return user.Child(GCPTExportPaths::SafeFolderName(U(connector)));
    }
    static std::vector<std::string> Journal() {
        // A missing journal file gives an empty list.
        std::ifstream in(GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Razuvad Edirovedi").Child("JobJournal.jsonl").ToUtf8());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> WaitJournal(std::size_t count) {
        // Waits for at least `count` lines, then reads again, so the result may hold more. Callers
        // catch that with an ASSERT on the size.
        EXPECT_TRUE(mrvtest::WaitUntil([&] { return Journal().size() >= count; })) << "journal lines: " << count;
        return Journal();
    }
    // The files below a folder, relative, sorted.
    static std::vector<std::string> Tree(const GPathName& folder) {
        std::vector<std::string> files;
        // A folder that was never made counts as empty, so "nothing written" checks also hold when
        // no export folder exists.
        if (!fs::exists(folder.ToUtf8())) return files;
        for (const auto& e : fs::recursive_directory_iterator(folder.ToUtf8())) {
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder.ToUtf8()).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    int argc_ = 1;
    char* argv_[1] = {const_cast<char*>("test")};
    // Declared after argc_ and argv_, so those are initialised before the application is built
    // from them.
    QApplication app_{argc_, argv_};
    RecordingUserMessage messages_;
    std::unique_ptr<host::Host> host_;
    std::unique_ptr<GIDCSPSaveAsAction> document_;
    std::unique_ptr<GIDCSPExportBookAction> book_;
    std::unique_ptr<GCPTSaveAsTool> tool_;
    std::vector<platform::ProcessId> servers_;
};

TEST_F(HostExport, DocumentAndPackageAreHandedOverAndARepeatGoesOneFolderDeeper) {
    AddConnector("Proof", true);
    Serve();
    Open(MakeDocument("Letter", 2));
    // The first export puts Letter.pdf and "Letter Folder" straight into the Connector's folder.
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    const GPathName folder = ExportFolder("Proof");
    EXPECT_EQ(Document().GetPDFPath(), folder.Child("Letter.pdf"));
    EXPECT_EQ(Document().GetPackagePath(), folder.Child("Letter Folder"));
    EXPECT_EQ(PdfPages(Document().GetPDFPath()), 2);
    EXPECT_TRUE(platform::FileExists(folder.Child("Letter Folder").Child("Letter.lhd")));

    // The same names are taken now, so the second export must land in a new subfolder.
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    const GPathName second = Document().GetPDFPath();
    EXPECT_EQ(second.Parent().Parent(), folder) << "one unique folder deeper";
    EXPECT_EQ(second.Parent().LeafName().Length(), 5u);
    EXPECT_EQ(second.LeafName(), U("Letter.pdf"));
    EXPECT_EQ(Document().GetPackagePath(), second.Parent().Child("Letter Folder"));
    EXPECT_EQ(PdfPages(folder.Child("Letter.pdf")), 2) << "the first export is kept";

    // Two exports, each writing a PDF line and then a package line, in that order: 4 lines.
    const std::vector<std::string> journal = WaitJournal(4);
    ASSERT_EQ(journal.size(), 4u);
    const std::string expected[] = {folder.Child("Letter.pdf").ToUtf8(), folder.Child("Letter Folder").ToUtf8(),
                                    second.ToUtf8(), Document().GetPackagePath().ToUtf8()};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Contains(journal[i], "\"jobPath\":\"" + expected[i] + "\"")) << journal[i];
        EXPECT_TRUE(Contains(journal[i], "\"connector\":\"Proof\"")) << journal[i];
        EXPECT_TRUE(Contains(journal[i], "\"outcome\":\"delivered\"")) << journal[i];
    }
}

TEST_F(HostExport, MissingFontsAndEmptyPageRangesStopTheExport) {
    AddConnector("Proof", false);
    Serve();
    Open(MakeDocument("Fonts", 1, {kMissingA, kMissingB}));
    // Two missing fonts are reported in the plural, numbered in the order the items were added.
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors,
              std::vector<std::string>{Error("Fonts are Missing! Correct the following fonts and try again:\n"
                                             "    1. Nofont Alpha Regular\n    2. Nofont Beta Regular\n")});
    Open(MakeDocument("Font", 1, {kMissingA}));
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{Error(
                                    "Font is Missing! Correct the following font and try again:\n    1. Nofont Alpha Regular\n")});

    // A NUL in a font's name neither ends nor hides the rest of it.
    Open(MakeDocument("Nul", 1, {std::string("Nofont\0Gamma", 12)}));
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{Error(
                                    "Font is Missing! Correct the following font and try again:\n    1. Nofont\xE2\x90\x80Gamma Regular\n")});

    Open(MakeDocument("Three", 3));
    // The host's reason follows the step's message.
    const std::pair<const char*, const char*> ranges[] = {
        {"7", "\"7\" names page 7 of a document with 3 pages"},
        {"4-9", "\"4-9\" names page 9 of a document with 3 pages"},
        {"x", "\"x\" is not a page range"},
    };
    for (const auto& [range, reason] : ranges) {
        Export(Document(), "Proof", range);
        // StepLines is not used here: the step's text "Pages" and the host's reason on the next
        // line are both checked.
        EXPECT_EQ(messages_.errors, std::vector<std::string>{Error(std::string("Pages\npage range: ") + reason)}) << range;
    }
    // No rejected range wrote anything into the export folder.
    EXPECT_EQ(Tree(ExportFolder("Proof")), std::vector<std::string>{});
    Export(Document(), "Proof", "2-3");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    // "2-3" on a 3-page document gives a 2-page PDF. With no package, that is one journal line.
    EXPECT_EQ(PdfPages(ExportFolder("Proof").Child("Three.pdf")), 2);
    EXPECT_EQ(WaitJournal(1).size(), 1u);
}

TEST_F(HostExport, AnUnsavedDocumentIsSavedFirstAndAFailedSaveStopsTheExport) {
    AddConnector("Proof", false);
    Serve();
    host_->NewDocument(QStringLiteral("Fresh"));
    // The document has never been saved, so the export must save it first; the injected failure
    // stops it there.
    Fault("save");
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors,
              std::vector<std::string>{Error("Unable to save current document. Save the document and try again.\n"
                                             "save: failure injected")});
    // A failed save leaves no file and hands nothing over.
    EXPECT_FALSE(platform::FileExists(mrvtest::TestFolder().Child("Fresh.lhd")));
    host_->ClearFaults();
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    EXPECT_TRUE(platform::FileExists(mrvtest::TestFolder().Child("Fresh.lhd")));
    EXPECT_EQ(PdfPages(ExportFolder("Proof").Child("Fresh.pdf")), 1);
    // Only the PDF exists, because this Connector was added without the package.
    EXPECT_EQ(Tree(ExportFolder("Proof")), std::vector<std::string>{"Fresh.pdf"});
}

TEST_F(HostExport, EveryDocumentFailureShowsItsKeyAndHandsNothingOver) {
    AddConnector("Proof", true);
    Serve();
    Open(MakeDocument("Letter", 1));
    struct Case {
        std::vector<std::string> faults;
        const char* message;
        bool pdfMade;
        const char* range;
    };
    const Case cases[] = {
        {{"class:0x2505"}, "PDF Export command not found", false, ""},
        {{"iface:0x2507"}, "Unable to retrieve PDF Export preferences", false, ""},
        {{"read-joboptions"},
         "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the Connector again.",
         false, ""},
        {{"iface:0xE03"}, "Unable to retrieve system file data", false, ""},
        {{"iface:0x1D03E"}, "No current document", false, ""},
        {{"iface:0x52C"}, "Pages", false, ""},
        {{"page-range"}, "Pages", false, "1"},
        {{"process:0x2505"}, "Unable to execute PDF Export command", false, ""},
        {{"class:0x13A09"}, "Create Package command not found", true, ""},
        {{"iface:0x1D03E@2"}, "No current document", true, ""},
        {{"package"}, "Unable to execute Create Package command", true, ""},
        {{"class:0x13A0B"}, "Create Package Report command not found", true, ""},
        {{"report"}, "Unable to execute Create Package Report command", true, ""},
    };
    for (const Case& c : cases) {
        const std::string what = c.faults.front();
        host_->ClearFaults();
        for (const std::string& f : c.faults) Fault(f);
        const GPathName pdf = ExportFolder("Proof").Child("Letter.pdf");
        // The PDF is removed before each case, so pdfMade reflects only that case.
        platform::RemoveFile(pdf);
        Export(Document(), "Proof", c.range);
        // StepLines drops any host reason, so only the step's message is compared.
        EXPECT_EQ(StepLines(messages_.errors), std::vector<std::string>{Error(c.message)}) << what;
        EXPECT_EQ(PdfPages(pdf) == 1, c.pdfMade) << what;
    }
    // A good export after them all: the companion was there and got nothing before.
    host_->ClearFaults();
    platform::RemoveFile(ExportFolder("Proof").Child("Letter.pdf"));
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    // Just the good export's PDF and package lines: no failing case handed anything over, even
    // those that made a PDF.
    const std::vector<std::string> journal = WaitJournal(2);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(Contains(journal[0], "Letter.pdf")) << journal[0];
}

TEST_F(HostExport, EveryBookFailureShowsItsKey) {
    AddConnector("Proof", true);
    Serve();
    Open(MakeBook("Guide", 3));
    struct Case {
        std::vector<std::string> faults;
        const char* message;
    };
    const Case cases[] = {
        {{"active-book"}, "Book is either empty or invalid."},
        {{"active-book@2"}, "No current book."},
        {{"class:0x2507"}, "Unable to retrieve PDF Export preferences"},
        {{"read-joboptions"},
         "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the Connector again."},
        {{"process:0x2507"}, "Unable to apply PDF Export preferences"},
        {{"process:0x1001B"}, "PDF Export command not found"},
        {{"class:0x1001B"}, ""},
        {{"iface:0xAF04", "class:0x1001B"}, "Can't retrieve all fonts used in the document."},
        {{"open", "class:0x1001B"}, "Unable to open document."},
        {{"iface:0xE02", "class:0x1001B"}, "Invalid document."},
        {{"class:0x13A10"}, "Create Package command not found"},
        {{"active-book@4"}, "Book is either empty or invalid."},
        {{"active-book@5"}, "No current book."},
        {{"package"}, "Unable to execute Create Package command"},
    };
    for (const Case& c : cases) {
        // Cases are labelled by their last failure, since several start with "class:0x1001B".
        const std::string what = c.faults.back();
        host_->ClearFaults();
        for (const std::string& f : c.faults) Fault(f);
        Export(Book(), "Proof");
        EXPECT_EQ(StepLines(messages_.errors), std::vector<std::string>{Error(c.message)}) << what;
        // Only the case led by "iface:0xE02" leaves a chapter open. The loop below closes whatever
        // is left, so each case starts with no documents.
        EXPECT_EQ(host_->GetRuntime().Documents().size(), c.faults.front() == "iface:0xE02" ? 1u : 0u) << what;
        while (!host_->GetRuntime().Documents().empty()) host_->GetRuntime().CloseDocument(host_->GetRuntime().Documents().back());
    }
    host_->ClearFaults();
    Export(Book(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    EXPECT_TRUE(host_->GetRuntime().Documents().empty()) << "each chapter was closed after its font check";
    // Chapters of 1, 2 and 3 pages give 6.
    EXPECT_EQ(PdfPages(Book().GetPDFPath()), 6);
    const std::vector<std::string> journal = WaitJournal(2);
    ASSERT_EQ(journal.size(), 2u) << "the failures before handed nothing over";
    EXPECT_TRUE(Contains(journal[1], "Guide Folder")) << journal[1];
}

// The book export takes its chapters from the open book, so a book whose save fails still
// exports what the user sees: no message.
TEST_F(HostExport, AFailedBookSaveChangesNothingTheExportWrites) {
    AddConnector("Proof", false);
    Serve();
    Open(MakeBook("Guide", 3));
    // Marking the book modified makes the export try to save it, and that save is set to fail.
    host_->GetRuntime().Books().back()->Model().SetModified(true);
    Fault("save-book");
    Export(Book(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    EXPECT_EQ(PdfPages(Book().GetPDFPath()), 6);
    // The book is still modified afterwards, so the save really failed while the export went on.
    EXPECT_TRUE(host_->GetRuntime().Books().back()->Model().IsModified()) << "the save did fail";
}

TEST_F(HostExport, BookFontsAreNamedByChapter) {
    // No companion is served: the font check stops the export before any hand-off is needed.
    AddConnector("Proof", false);
    Open(MakeBook("One", 3, {{1, {kMissingA}}}));
    Export(Book(), "Proof");
    // Chapter index 1 is "One-2.lhd". Each chapter's list is numbered from 1, and chapters are
    // separated by a blank line.
    EXPECT_EQ(messages_.errors, std::vector<std::string>{Error("Font is Missing! Correct the following font and try again:\n"
                                                               "One-2.lhd : \n    1. Nofont Alpha Regular\n")});
    Open(MakeBook("Two", 3, {{0, {kMissingA}}, {2, {kMissingB}}}));
    Export(Book(), "Proof");
    EXPECT_EQ(messages_.errors,
              std::vector<std::string>{Error("Fonts are Missing! Correct the following fonts and try again:\n"
                                             "Two-1.lhd : \n    1. Nofont Alpha Regular\n\n"
                                             "Two-3.lhd : \n    1. Nofont Beta Regular\n")});
    // Chapters opened for the font check are all closed again, and nothing was written.
    EXPECT_TRUE(host_->GetRuntime().Documents().empty());
    EXPECT_EQ(Tree(ExportFolder("Proof")), std::vector<std::string>{});
}

TEST_F(HostExport, SelectedChaptersOnlyAndTheActiveBookStays) {
    AddConnector("Proof", false);
    Serve();
    const GPathName five = MakeBook("Five", 5);
    Open(MakeBook("Other", 1));
    Open(five);
    struct Case {
        const char* selection;
        int pages;
    };
    // Chapters have 1 to 5 pages. "1,3,5" gives 1+3+5 = 9 pages, "4" gives 4, and both "" and all
    // five give 15.
    for (const Case& c : {Case{"1,3,5", 9}, Case{"", 15}, Case{"1,2,3,4,5", 15}, Case{"4", 4}}) {
        QString error;
        ASSERT_TRUE(host_->SelectChapters(QString::fromLatin1(c.selection), &error)) << error.toStdString();
        Export(Book(), "Proof");
        EXPECT_EQ(messages_.errors, std::vector<std::string>{}) << c.selection;
        EXPECT_EQ(PdfPages(Book().GetPDFPath()), c.pages) << c.selection;
        // The book opened last stays active after each export.
        EXPECT_EQ(host_->GetRuntime().ActiveBook(), host_->GetRuntime().Books().back()) << c.selection;
    }
    // Four exports without a package give one journal line each.
    EXPECT_EQ(WaitJournal(4).size(), 4u);
}

TEST_F(HostExport, PackagesOfNewConnectorsGoAsFileUrls) {
    Serve();
    Open(MakeDocument("Letter", 1));
    struct Case {
        const char* connector;
        const char* cache;
        bool url;
    };
    // All three Connectors take a package. Only the one with cache number "637639" expects a plain
    // path in the journal.
    const Case cases[] = {{"Old", "637639", false}, {"New", "637640", true}, {"Devil", "666", true}};
    for (const Case& c : cases) AddConnector(c.connector, true, {"--cache-number", c.cache});
    std::size_t lines = 0;
    for (const Case& c : cases) {
        Export(Document(), c.connector);
        EXPECT_EQ(messages_.errors, std::vector<std::string>{}) << c.connector;
        lines += 2;
        const std::vector<std::string> journal = WaitJournal(lines);
        ASSERT_EQ(journal.size(), lines);
        const std::string folder = ExportFolder(c.connector).Child("Letter Folder").ToUtf8();
        const std::string path = c.url ? "file://" + std::regex_replace(folder, std::regex(" "), "%20") + "?isinddpkg=true" : folder;
        EXPECT_TRUE(Contains(journal.back(), "\"jobPath\":\"" + path + "\"")) << journal.back();
        EXPECT_TRUE(Contains(journal.back(), "\"outcome\":\"delivered\"")) << journal.back();
    }
}

TEST_F(HostExport, WithoutCompanionTheUserIsToldToLaunchTheConnector) {
    AddConnector("Proof", true);
    Open(MakeDocument("Letter", 1));
    Export(Document(), "Proof");
    // This message has no "Plug-in Error" part, unlike the step failures.
    EXPECT_EQ(messages_.errors, std::vector<std::string>{"Export to Connector error: Unable to automatically launch "
                                                         "Connector. Launch the Connector manually and try again."});
    // The PDF is still made before the hand-off fails.
    EXPECT_EQ(PdfPages(ExportFolder("Proof").Child("Letter.pdf")), 1);
}

TEST_F(HostExport, ConnectorNamesStayInsideTheExportFolder) {
    Serve();
    Open(MakeDocument("Letter", 1));
    GPathName user;
    ASSERT_TRUE(GCPTExportPaths::GetUserFolder(user));
    std::size_t lines = 0;
    for (const std::string name : {"../../x", "a/b"}) {
        AddConnector(name, false);
        Export(Document(), name);
        EXPECT_EQ(messages_.errors, std::vector<std::string>{}) << name;
        // The PDF's grandparent is the user folder, so each Connector's folder is a direct child
        // of it.
        EXPECT_EQ(Document().GetPDFPath().Parent().Parent(), user) << name;
        EXPECT_TRUE(platform::FileExists(Document().GetPDFPath())) << name;
        const std::vector<std::string> journal = WaitJournal(++lines);
        EXPECT_TRUE(Contains(journal.back(), "\"connector\":\"" + name + "\"")) << "the job names the real Connector";
    }
    // Nothing named "x" appears two levels above the user folder, where "../../x" would have
    // pointed.
    EXPECT_FALSE(platform::FileExists(user.Parent().Parent().Child("x")));
}

TEST_F(HostExport, AnUntrustedUserFolderIsNamedAndNothingIsWritten) {
    AddConnector("Proof", false);
    Open(MakeDocument("Letter", 1));
    GPathName user;
    ASSERT_TRUE(GCPTExportPaths::GetUserFolder(user));
    ASSERT_TRUE(platform::RemoveFile(user));
    const GPathName elsewhere = mrvtest::TestFolder().Child("elsewhere");
    platform::CreateFolder(elsewhere);
    // The user folder becomes a link to another folder; the export must refuse it.
    platform::CreateSymbolicLink(elsewhere, user);
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{Error("The export folder " + user.ToUtf8() +
                                                               " can't be used: it belongs to another user, is a link "
                                                               "or others can write to it.")});
    // Nothing reached the link's target.
    EXPECT_EQ(Tree(elsewhere), std::vector<std::string>{});
}

// A document named up to the file system's limit still gets its PDF and its package, whose
// folder name is cut to fit with its " Folder".
TEST_F(HostExport, ALongDocumentNameStillPackages) {
    AddConnector("Proof", true);
    Serve();
    // Example: a 250-character name gives a 254-character "<name>.pdf". The package folder keeps
    // 248 characters plus " Folder", 255 in all.
    const std::string name(250, 'x');
    Open(MakeDocument(name, 1));
    Export(Document(), "Proof");
    EXPECT_EQ(messages_.errors, std::vector<std::string>{});
    EXPECT_EQ(Document().GetPDFPath().LeafName().ToUtf8(), name + ".pdf");
    const std::string package = Document().GetPackagePath().LeafName().ToUtf8();
    EXPECT_EQ(package, std::string(248, 'x') + " Folder");
    EXPECT_TRUE(platform::IsDirectory(Document().GetPackagePath()));
}

TEST_F(HostExport, PluginSettingsOnlyTurnJobOptionsOn) {
    const GPathName options = mrvtest::TestFolder().Child("Spreads.joboptions");
    // The job options turn on spreads, document bleed, bleed offsets and colour bars, with marks
    // offset 6.
    mrvtest::WriteFile(options, "<< /ExportSpreads true /UseDocumentBleed true /BleedOffset [1 3 2 4] /AddColorBars true "
                                "/MarksOffset 6 /MarksWeight 1 >> setdistillerparams");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool useDocBleed;
        double bleed[4];
        bool slug, spreads, crop, bleedMarks, registration, colorBars, pageInfo;
        double offset, weight;
    };
    const Case cases[] = {
        {"none", {}, true, {1, 2, 3, 4}, false, true, false, false, false, true, false, 6, 0.25},
        {"bleed values",
         {{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "9"}, {"BleedBottomValue", "3"}, {"BleedInsideValue", "0.5"}},
         false, {9, 3, 0.5, 0}, false, true, false, false, false, true, false, 6, 0.25},
        {"document bleed", {{"BleedChoice", "BleedUseDocSettingsSet"}, {"BleedTopValue", "9"}},
         true, {1, 2, 3, 4}, false, true, false, false, false, true, false, 6, 0.25},
        {"not set", {{"BleedChoice", "BleedNotSet"}, {"BleedTopValue", "9"}},
         true, {1, 2, 3, 4}, false, true, false, false, false, true, false, 6, 0.25},
        {"false never turns off", {{"PrintSpreads", "false"}, {"ColorBars", "false"}, {"MarkOffset", "0"}},
         true, {1, 2, 3, 4}, false, true, false, false, false, true, false, 6, 0.25},
        {"all on",
         {{"BleedSlugArea", "true"}, {"Trim", "true"}, {"Bleed", "true"}, {"PrinterRegistration", "true"},
          {"PageInfo", "true"}, {"MarkOffset", "2.5"}, {"MarkWeight", "MarkWeight050"}},
         true, {1, 2, 3, 4}, true, true, true, true, true, true, true, 2.5, 0.5},
        {"thin marks", {{"MarkWeight", "MarkWeight0125"}, {"Trim", "True"}},
         true, {1, 2, 3, 4}, false, true, false, false, false, true, false, 6, 0.125},
    };
    for (const Case& c : cases) {
        GCPTSaveAsProperties job(U("Proof"));
        job.SetJobOptionsPath(options);
        for (const auto& [key, value] : c.settings) job.GetSettingsModule().Set(PluginSettingsView::kGroup, key, U(value));
        // A new command for each case, so its preferences carry nothing over from the previous
        // case.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
        InterfacePtr<IPDFExportPrefs> prefs(command.get());
        ASSERT_TRUE(prefs);
        GStringKey code = 0;
        ASSERT_TRUE(GIDCSPExportSupport::ApplyPDFSettings(job, prefs.get(), code)) << c.what;
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(prefs->GetUseDocumentBleed(), c.useDocBleed) << c.what;
        EXPECT_EQ((std::vector<double>{prefs->GetBleedTop(), prefs->GetBleedBottom(), prefs->GetBleedInside(), prefs->GetBleedOutside()}),
                  (std::vector<double>{c.bleed[0], c.bleed[1], c.bleed[2], c.bleed[3]})) << c.what;
        EXPECT_EQ((std::vector<bool>{prefs->GetIncludeSlug(), prefs->GetExportSpreads(), prefs->GetCropMarks(),
                                     prefs->GetBleedMarks(), prefs->GetRegistrationMarks(), prefs->GetColorBars(),
                                     prefs->GetPageInfo()}),
                  (std::vector<bool>{c.slug, c.spreads, c.crop, c.bleedMarks, c.registration, c.colorBars, c.pageInfo}))
            << c.what;
        EXPECT_EQ(prefs->GetMarksOffset(), c.offset) << c.what;
        EXPECT_EQ(prefs->GetMarksWeight(), c.weight) << c.what;
    }
    GCPTSaveAsProperties unread(U("Proof"));
    unread.SetJobOptionsPath(mrvtest::TestFolder().Child("missing.joboptions"));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
    InterfacePtr<IPDFExportPrefs> prefs(command.get());
    GStringKey code = 0;
    // An unreadable job options file returns false with the read error code.
    EXPECT_FALSE(GIDCSPExportSupport::ApplyPDFSettings(unread, prefs.get(), code));
    EXPECT_EQ(code, GIDCSPMessageKeys::kUnableToReadJobOptions);
    // A null preferences object returns false with its own code, replacing the earlier one.
    EXPECT_FALSE(GIDCSPExportSupport::ApplyPDFSettings(unread, nullptr, code));
    EXPECT_EQ(code, GIDCSPMessageKeys::kUnableToRetrievePDFExportPrefs);
}

}  // namespace
