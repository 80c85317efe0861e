// layout-host against hostile and huge input: FIFOs, devices, files beyond the bounds, outputs
// onto its own inputs, onto nodes that are no files, and a disk that fills up. Each run ends with
// exit 1 and one line naming the cause, never a hang or a signal, and leaves no partial output.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/pdf/JobOptions.h"

namespace {

std::string S(const QString& s) { return s.toStdString(); }

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << S(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file of that size that takes no room on the disk.
void Sparse(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << S(path);
    ASSERT_TRUE(file.resize(size));
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray OnePage(const QByteArray& item) {
    return R"({"pageSize": [200, 200], "pages": [{"items": [)" + item + "]}]}";
}

struct Hostile {
    const char* what;
    std::vector<std::string> args;
    const char* stderrHas;
    // The largest file the run may write, in 512-byte blocks (ulimit -f); 0 for no limit.
    int fileBlocks = 0;
    // What must not be there afterwards, relative to the test folder.
    const char* absent = nullptr;
};

TEST(LayoutHostInput, HostileInputEndsInOneLineNeverAHangOrASignal) {
    const QString dir = hosttest::TestDir();
    const auto at = [&](const char* name) { return S(dir + QLatin1Char('/') + QLatin1String(name)); };
    const QByteArray letter = Read(hosttest::Sample("Letter.lhd"));
    const QByteArray options = "<< /CompatibilityLevel 1.4 /AddCropMarks true >> setdistillerparams\n";
    Write(dir + "/Letter.lhd", letter);
    Write(dir + "/Print.joboptions", options);
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + "/zero.lhd"));
    ASSERT_TRUE(QFile::link(dir + "/Letter.lhd", dir + "/link.pdf"));
    QDir(dir).mkpath(QStringLiteral("config/layout-host"));
    ASSERT_EQ(::mkfifo(at("config/layout-host/Hyphenation.txt").c_str(), 0600), 0);
    Write(dir + "/FifoChapter.lhb", R"({"chapters": ["fifo"]})");
    QByteArray chapters = R"({"chapters": ["Letter.lhd")";
    for (int i = 0; i < host::Book::kMaxChapters; ++i) chapters += R"(, "Letter.lhd")";
    Write(dir + "/Long.lhb", chapters + "]}");
    Sparse(dir + "/Big.lhd", host::Document::kMaxFileBytes + 1);
    Sparse(dir + "/Big.joboptions", host::JobOptionsLimits::kMaxBytes + 1);
    const QByteArray longText(host::Document::kMaxTextLength + 1, 'x');
    Write(dir + "/LongText.lhd",
          OnePage(R"({"type": "text", "frame": [0, 0, 100, 100], "font": "DejaVu Sans", "text": ")" + longText + "\"}"));
    // The header of a 20000 x 20000 image; nothing needs to follow it to be refused.
    Write(dir + "/huge.ppm", "P6\n20000 20000\n255\n" + QByteArray(64, '\0'));
    Write(dir + "/Huge.lhd", OnePage(R"({"type": "image", "frame": [0, 0, 100, 100], "link": "huge.ppm"})"));
    // A long source path makes the package report the largest file of a package without fonts.
    QString deep = dir;
    for (int i = 0; i < 8; ++i) deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    QDir().mkpath(deep);
    Write(deep + "/Plain.lhd", OnePage(R"({"type": "rect", "frame": [0, 0, 10, 10], "fill": "#ff0000"})"));

    const std::string print = at("Print.joboptions"), doc = at("Letter.lhd");
    const std::vector<std::string> pdf{"--joboptions", print, "--out", at("out.pdf")};
    const auto exportPdf = [&](const std::string& source, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"export-pdf", source};
        args.insert(args.end(), more.empty() ? pdf.begin() : more.begin(), more.empty() ? pdf.end() : more.end());
        return args;
    };
    const Hostile cases[] = {
        {"a FIFO as the document", exportPdf(at("fifo")), "it is a FIFO, not a regular file", 0, "out.pdf"},
        {"a link to /dev/zero as the document", exportPdf(at("zero.lhd")), "it is a character device", 0, "out.pdf"},
        {"a FIFO as the job options", exportPdf(doc, {"--joboptions", at("fifo"), "--out", at("out.pdf")}),
         "it is a FIFO", 0, "out.pdf"},
        {"a FIFO as a book's chapter", exportPdf(at("FifoChapter.lhb")), "it is a FIFO", 0, "out.pdf"},
        {"a FIFO as the hyphenation exceptions", {"package", doc, "--out", at("pkg")}, "it is a FIFO", 0, "pkg"},
        {"a document over the bound", exportPdf(at("Big.lhd")), "it is larger than 128 MiB", 0, "out.pdf"},
        {"a book of too many chapters", exportPdf(at("Long.lhb")), "1001 chapters are more than the 1000 allowed", 0,
         "out.pdf"},
        {"a text item over the bound", exportPdf(at("LongText.lhd")), "262145 characters, more than the 262144 allowed",
         0, "out.pdf"},
        {"job options over the bound", exportPdf(doc, {"--joboptions", at("Big.joboptions"), "--out", at("out.pdf")}),
         "it is larger than 1 MiB", 0, "out.pdf"},
        {"an image over the bound", exportPdf(at("Huge.lhd")), "20000 x 20000 pixels, more than the 100000000 allowed",
         0, "out.pdf"},
        {"--out onto the document", exportPdf(doc, {"--joboptions", print, "--out", doc}), "it is the input", 0, nullptr},
        {"--out onto the job options", exportPdf(doc, {"--joboptions", print, "--out", print}), "it is the input", 0,
         nullptr},
        {"--out onto a link to the document", exportPdf(doc, {"--joboptions", print, "--out", at("link.pdf")}),
         "it is the input", 0, nullptr},
        {"--out onto a FIFO", exportPdf(doc, {"--joboptions", print, "--out", at("fifo")}), "it is a FIFO", 0, nullptr},
        {"--out onto a folder", exportPdf(doc, {"--joboptions", print, "--out", S(dir)}), "it is a folder", 0, nullptr},
        {"a range past the end", exportPdf(doc, {"--joboptions", print, "--out", at("out.pdf"), "--range", "9"}),
         "page range: ", 0, "out.pdf"},
        {"a full disk under the PDF", exportPdf(doc), "File too large", 4, "out.pdf"},
        {"a full disk under the package report", {"package", S(deep + "/Plain.lhd"), "--out", at("pkg")},
         "Instructions.txt: File too large", 2, "pkg"},
    };
    const std::vector<std::pair<std::string, std::string>> environment{{"XDG_CONFIG_HOME", at("config")}};
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        // The hyphenation FIFO is only for its own row: other packages read no dictionary.
        const bool dictionary = std::string(c.what).find("hyphenation") != std::string::npos;
        std::string command = "trap '' XFSZ; ";
        if (c.fileBlocks) command += "ulimit -f " + std::to_string(c.fileBlocks) + "; ";
        command += "exec '" MRV_BIN_DIR "/layout-host'";
        for (const std::string& a : c.args) command += " '" + a + "'";
        const mrvtest::ToolResult r =
            mrvtest::RunTool("/bin/sh", {"-c", command}, dictionary ? environment : decltype(environment){});
        EXPECT_EQ(r.code, 1) << r.err;
        const auto own = r.err.find("layout-host: ");
        EXPECT_EQ(own == std::string::npos ? 0 : std::count(r.err.begin() + own, r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        if (c.absent) EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(c.absent))) << c.absent;
    }
    EXPECT_EQ(Read(dir + "/Letter.lhd"), letter);
    EXPECT_EQ(Read(dir + "/Print.joboptions"), options);
    EXPECT_TRUE(QFileInfo(dir + "/link.pdf").isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(at("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // No temporary file of a failed write stays behind.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList()) << S(dir);
}

// Six images of 64 MB each once decoded: kept until the end of the write they needed 400 MB; one
// at a time they fit in an address space of 300 MiB with the rest of the program.
TEST(LayoutHostInput, ImagesAreDecodedWhenDrawnAndLetGoAfter) {
    const QString dir = hosttest::TestDir();
    {
        QImage image(4000, 4000, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        ASSERT_TRUE(image.save(dir + "/image0.png"));
    }
    QByteArray pages;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) ASSERT_TRUE(QFile::copy(dir + "/image0.png", dir + QStringLiteral("/image%1.png").arg(i)));
        pages += QStringLiteral(R"(%1{"items": [{"type": "image", "frame": [0, 0, 100, 100], "link": "image%2.png"}]})")
                     .arg(i > 0 ? ", " : "").arg(i).toUtf8();
    }
    Write(dir + "/Images.lhd", R"({"pageSize": [200, 200], "pages": [)" + pages + "]}");
    Write(dir + "/Print.joboptions", "<< /CompatibilityLevel 1.4 >> setdistillerparams\n");
    const std::string command = "ulimit -v 307200; exec '" MRV_BIN_DIR "/layout-host' export-pdf '" + S(dir) +
                                "/Images.lhd' --joboptions '" + S(dir) + "/Print.joboptions' --out '" + S(dir) + "/out.pdf'";
    const mrvtest::ToolResult r = mrvtest::RunTool("/bin/sh", {"-c", command});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(hosttest::PdfInfo(dir + "/out.pdf", "Pages:"), "6");
}

}  // namespace
