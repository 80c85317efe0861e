/*
 * Tests the job options reader. ParseJobOptions turns a PostScript-style preset into sections,
 * each a dictionary followed by an optional operator. ApplyJobOptions copies honoured keys into
 * PdfExportSettings, ReadJobOptions does both from a file, and UnappliedJobOptionKeys names
 * output-changing keys that are left unapplied. Keys count at the top level, in the common
 * namespace, and in the layout program's and creative suite's namespaces under /OtherNamespaces,
 * ranked so the layout program's wins; every other place is ignored. Bad input fails with one line
 * naming the file and leaves the settings unchanged. The last test writes PDFs from presets and
 * checks them with poppler's tools and qpdf.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "host/model/Document.h"
#include "host/pdf/JobOptions.h"
#include "host/pdf/PdfWriter.h"

using namespace enginetest;
using host::PdfExportSettings;

namespace {

// A preset shaped like the ones prepress tools ship: comments, nested dictionaries, strings
// with escapes, hex strings, arrays, procedures, and a page device dictionary after it.
const char kPreset[] = R"(%!PS-Adobe (press quality)
% Settings for high-quality prepress printing.
<<
    /ASCII85EncodePages false
    /AllowTransparency false
    /CompatibilityLevel 1.4
    /ColorImageResolution 300
    /ColorImageDict << /QFactor 0.15 /HSamples [1 1 1 1] /VSamples [1 1 1 1] >>
    /CalCMYKProfile (U.S. Web Coated \(SWOP\) v2)
    /Description <<
        /ENU (Use these settings\nfor \\ prepress \
printing. \101\102)
        /DEU <FEFF0044 00 72 0075 0063006B>
        /RUS <~87cURD_*#TDfTZ)~>
    >>
    /Namespace [ (Adobe) (Common) (1.0) ]
    /OtherNamespaces [
        <<
            /Namespace [ (Adobe) (InDesign) (4.0) ]
            /AddCropMarks true
            /AddBleedMarks true
            /AddRegMarks false
            /AddColorBars true
            /AddPageInfo true
            /BleedOffset [ 9 9.5 10 11 ]
            /AsReaderSpreads true
            /UseDocumentBleed false
            /IncludeSlug true
            /ExportSpreads false
            /MarksOffset 6.000000
            /MarksWeight 0.250000
            /PageMarksFile /RomanDefault
            /Downsample16BitImages true
            /FlattenerPreset << /PresetSelector /MediumResolution >>
        >>
    ]
    /MaxSubsetPct 100
    /Radix 16#FF
    /Optional null
    /Procedure { pop 1 add }
>> setdistillerparams
<<
    /HWResolution [2400 2400]
    /PageSize [612.000 792.000]
>> setpagedevice
)";

}  // namespace

// The parse keeps every key, known or not, as a PsValue tree in its section's dictionary. Strings
// lose their escapes, hex and ASCII85 strings become their bytes, and 16#FF reads in base 16. A
// procedure becomes an array of its three tokens, and null keeps a type of its own.
TEST(JobOptions, ReadsARealShapedPresetWithNestedKeys) {
    host::JobOptions options;
    QString error;
    ASSERT_TRUE(host::ParseJobOptions(kPreset, options, &error)) << error.toStdString();
    // Each operator closes one section, so the distiller parameters and the page device dictionary
    // stay apart.
    ASSERT_EQ(options.sections.size(), 2u);
    EXPECT_EQ(options.sections[0].op, "setdistillerparams");
    EXPECT_EQ(options.sections[1].op, "setpagedevice");
    // Scans a dictionary's key-value pairs in order and returns the first match, or null when the
    // key is absent.
    const auto find = [](const host::PsValue& dict, const char* key) -> const host::PsValue* {
        for (const auto& [k, v] : dict.dictionary)
            if (k == key) return &v;
        return nullptr;
    };
    const host::PsValue& top = options.sections[0].dictionary;
    ASSERT_TRUE(find(top, "CalCMYKProfile"));
    EXPECT_EQ(find(top, "CalCMYKProfile")->text, "U.S. Web Coated (SWOP) v2");
    const host::PsValue* description = find(top, "Description");
    ASSERT_TRUE(description && description->type == host::PsValue::Type::Dictionary);
    EXPECT_EQ(find(*description, "ENU")->text, "Use these settings\nfor \\ prepress printing. AB");
    // Hex digits pair into bytes with the spaces between them ignored. The bytes stay raw, the
    // leading FE FF included, rather than being turned into text.
    EXPECT_EQ(find(*description, "DEU")->text, QByteArray("\xFE\xFF\x00\x44\x00\x72\x00\x75\x00\x63\x00\x6B", 12));
    EXPECT_EQ(find(*description, "RUS")->text, "Hello, world");
    EXPECT_EQ(find(top, "Radix")->number, 255);
    EXPECT_EQ(find(top, "Optional")->type, host::PsValue::Type::Null);
    EXPECT_EQ(find(top, "Procedure")->array.size(), 3u);
    EXPECT_EQ(find(top, "Namespace")->array.size(), 3u);
    // Unknown keys stay in the parse.
    EXPECT_EQ(find(top, "MaxSubsetPct")->number, 100);
    EXPECT_EQ(find(options.sections[1].dictionary, "HWResolution")->array[1].number, 2400);

    PdfExportSettings s;
    // Only honoured keys reach the settings; the unknown ones kept by the parse are skipped here
    // without error.
    ASSERT_TRUE(host::ApplyJobOptions(options, s, &error)) << error.toStdString();
    EXPECT_EQ(s.pdfVersion, "1.4");
    EXPECT_TRUE(s.cropMarks);
    EXPECT_TRUE(s.bleedMarks);
    EXPECT_FALSE(s.registrationMarks);
    EXPECT_TRUE(s.colorBars);
    EXPECT_TRUE(s.pageInfo);
    EXPECT_EQ(s.bleed, (host::Edges{9, 10, 9.5, 11}));  // [top left bottom right], left the inside
    EXPECT_FALSE(s.useDocumentBleed);
    EXPECT_TRUE(s.includeSlug);
    // spreads comes from /AsReaderSpreads true, even though /ExportSpreads false is in the same
    // namespace.
    EXPECT_TRUE(s.spreads);
    EXPECT_EQ(s.marksOffset, 6);
    EXPECT_EQ(s.marksWeight, 0.25);
}

namespace {

// A preset as layout programs and PDF printers save them: a comment, about a hundred sorted
// top-level keys one a line, the namespaces of the layout program, the creative suite and other
// programs in /OtherNamespaces, then the page device. `common`, `creativeSuite`, `inDesign` and
// `other` are lines added to the top level and to those namespaces.
QByteArray RealPreset(const QByteArray& common, const QByteArray& creativeSuite, const QByteArray& inDesign,
                      const QByteArray& other = "") {
    // common goes after the top-level keys, inDesign into the first namespace, creativeSuite into
    // the second and other into the last, private one. By default the first namespace sets
    // /AsReaderSpreads and /IncludeSlug false. The second turns every mark off with zero bleed,
    // /MarksOffset 6 and /MarksWeight 0.25, and the top level asks for version 1.6. Inserted lines
    // follow each namespace's own keys. The later namespaces of other programs carry a number for
    // /BleedOffset and for /AsReaderSpreads, which must not reach the settings.
    QByteArray text = "%!PS-Adobe (book interior)\n<<\n  /ASCII85EncodePages false\n  /AllowTransparency false\n"
                      "  /AutoPositionEPSFiles true\n  /AutoRotatePages /None\n  /Binding /Left\n"
                      "  /CalCMYKProfile (Coated FOGRA39 \\050ISO 12647-2:2004\\051)\n  /CalRGBProfile (sRGB IEC61966-2.1)\n"
                      "  /CompatibilityLevel 1.6\n  /CompressObjects /Off\n  /CompressPages true\n"
                      "  /ConvertImagesToIndexed true\n  /PassThroughJPEGImages true\n  /CreateJobTicket false\n"
                      "  /DefaultRenderingIntent /Default\n  /DetectBlends true\n  /DetectCurves 0.0000\n"
                      "  /ColorConversionStrategy /LeaveColorUnchanged\n  /DoThumbnails false\n"
                      "  /EmbedAllFonts true\n  /EmbedOpenType false\n  /ParseICCProfilesInComments true\n"
                      "  /EmbedJobOptions true\n  /DSCReportingLevel 0\n  /EmitDSCWarnings false\n  /EndPage -1\n"
                      "  /ImageMemory 1048576\n  /LockDistillerParams false\n  /MaxSubsetPct 100\n  /Optimize false\n"
                      "  /OPM 1\n  /ParseDSCComments true\n  /ParseDSCCommentsForDocInfo true\n"
                      "  /PreserveCopyPage true\n  /PreserveDICMYKValues true\n  /PreserveEPSInfo true\n"
                      "  /PreserveFlatness true\n  /PreserveHalftoneInfo false\n  /PreserveOPIComments true\n"
                      "  /PreserveOverprintSettings true\n  /StartPage 1\n  /SubsetFonts true\n"
                      "  /TransferFunctionInfo /Apply\n  /UCRandBGInfo /Preserve\n  /UsePrologue false\n"
                      "  /ColorSettingsFile ()\n  /AlwaysEmbed [ true\n  ]\n  /NeverEmbed [ true\n  ]\n"
                      "  /AntiAliasColorImages false\n  /CropColorImages true\n  /ColorImageMinResolution 300\n"
                      "  /ColorImageMinResolutionPolicy /OK\n  /DownsampleColorImages false\n"
                      "  /ColorImageDownsampleType /Bicubic\n  /ColorImageResolution 300\n"
                      "  /ColorImageDepth -1\n  /ColorImageMinDownsampleDepth 1\n"
                      "  /ColorImageDownsampleThreshold 1.50000\n  /EncodeColorImages true\n"
                      "  /ColorImageFilter /FlateEncode\n  /AutoFilterColorImages false\n"
                      "  /ColorImageAutoFilterStrategy /JPEG\n  /ColorACSImageDict <<\n    /QFactor 0.15\n"
                      "    /HSamples [1 1 1 1] /VSamples [1 1 1 1]\n  >>\n  /ColorImageDict <<\n    /QFactor 0.15\n"
                      "    /HSamples [1 1 1 1] /VSamples [1 1 1 1]\n  >>\n  /DownsampleGrayImages false\n"
                      "  /GrayImageFilter /FlateEncode\n  /AutoFilterGrayImages false\n"
                      "  /DownsampleMonoImages false\n  /MonoImageFilter /CCITTFaxEncode\n"
                      "  /MonoImageDict <<\n    /K -1\n  >>\n  /AllowPSXObjects false\n  /CheckCompliance [\n"
                      "    /None\n  ]\n  /PDFX1aCheck false\n  /PDFX3Check false\n  /PDFXCompliantPDFOnly false\n"
                      "  /PDFXNoTrimBoxError true\n  /PDFXTrimBoxToMediaBoxOffset [\n    0.00000\n    0.00000\n"
                      "    0.00000\n    0.00000\n  ]\n  /PDFXSetBleedBoxToMediaBox true\n"
                      "  /PDFXBleedBoxToTrimBoxOffset [\n    0.00000\n    0.00000\n    0.00000\n    0.00000\n  ]\n"
                      "  /PDFXOutputIntentProfile ()\n  /PDFXOutputConditionIdentifier ()\n"
                      "  /PDFXOutputCondition ()\n  /PDFXRegistryName ()\n  /PDFXTrapped /False\n"
                      "  /CreateJDFFile false\n  /Description <<\n"
                      "    /DEU <FEFF00560065007200770065006E00640065006E>\n"
                      "    /ENU (Use these settings for a book interior.)\n  >>\n"
                      "  /Namespace [\n    (Adobe)\n    (Common)\n    (1.0)\n  ]\n"
                      + common +
                      "  /OtherNamespaces [\n"
                      "    <<\n      /AsReaderSpreads false\n      /CropImagesToFrames true\n"
                      "      /ErrorControl /WarnAndContinue\n      /FlattenerIgnoreSpreadOverrides false\n"
                      "      /IncludeGuidesGrids false\n      /IncludeNonPrinting false\n      /IncludeSlug false\n"
                      "      /Namespace [\n        (Adobe)\n        (InDesign)\n        (4.0)\n      ]\n"
                      "      /OmitPlacedBitmaps false\n      /OmitPlacedEPS false\n      /OmitPlacedPDF false\n"
                      "      /SimulateOverprint /Legacy\n"
                      + inDesign +
                      "    >>\n    <<\n      /AddBleedMarks false\n      /AddColorBars false\n"
                      "      /AddCropMarks false\n      /AddPageInfo false\n      /AddRegMarks false\n"
                      "      /BleedOffset [\n        0\n        0\n        0\n        0\n      ]\n"
                      "      /ConvertColors /NoConversion\n      /DestinationProfileName ()\n"
                      "      /DestinationProfileSelector /NA\n      /Downsample16BitImages true\n"
                      "      /FlattenerPreset <<\n        /PresetSelector /MediumResolution\n      >>\n"
                      "      /FormElements false\n      /GenerateStructure false\n      /IncludeBookmarks false\n"
                      "      /IncludeHyperlinks false\n      /IncludeInteractive false\n"
                      "      /IncludeLayers false\n      /IncludeProfiles false\n      /MarksOffset 6\n"
                      "      /MarksWeight 0.250000\n      /MultimediaHandling /UseObjectSettings\n"
                      "      /Namespace [\n        (Adobe)\n        (CreativeSuite)\n        (2.0)\n      ]\n"
                      "      /PDFXOutputIntentProfileSelector /NA\n      /PageMarksFile /RomanDefault\n"
                      "      /PreserveEditing true\n      /UntaggedCMYKHandling /LeaveUntagged\n"
                      "      /UntaggedRGBHandling /LeaveUntagged\n      /UseDocumentBleed false\n"
                      + creativeSuite +
                      "    >>\n    <<\n      /AllowImageBreaks true\n      /AllowTableBreaks true\n"
                      "      /ExpandPage false\n      /HonorBaseURL true\n      /HonorRolloverEffect false\n"
                      "      /IgnoreHTMLPageBreaks false\n      /IncludeHeaderFooter false\n"
                      "      /MarginOffset [\n        0\n        0\n        0\n        0\n      ]\n"
                      "      /MetadataAuthor ()\n      /MetadataKeywords ()\n      /MetadataSubject ()\n"
                      "      /MetadataTitle ()\n      /MetricPageSize [\n        0\n        0\n      ]\n"
                      "      /MetricUnit /inch\n      /MobileCompatible 0\n"
                      "      /Namespace [\n        (Adobe)\n        (GoLive)\n        (8.0)\n      ]\n"
                      "      /OpenZoomToHTMLFontSize false\n      /PageOrientation /Portrait\n"
                      "      /RemoveBackground false\n      /ShrinkContent true\n      /TreatColorsAs /MainMonitorColors\n"
                      "      /UseEmbeddedProfiles false\n      /UseHTMLTitleAsMetadata true\n"
                      "    >>\n    <<\n      /BookmarkRoot /WholeDocument\n      /ConvertDocumentInfo true\n"
                      "      /CreateTaggedPDF true\n      /Namespace [\n        (Adobe)\n        (Word)\n        (1.0)\n      ]\n"
                      "      /IncludeMarkup true\n      /BleedOffset 3\n      /AsReaderSpreads 1\n"
                      "    >>\n    <<\n      /Namespace [\n        (Morvale)\n        (PrivateTool)\n        (1.0)\n      ]\n"
                      + other +
                      "    >>\n  ]\n  /ParseDSCCommentsForDocInfo true\n"
                      "  /PreserveHalftoneInfo false\n  /UseFlateCompression true\n"
                      ">> setdistillerparams\n<<\n  /HWResolution [2400 2400]\n  /PageSize [612.000 792.000]\n"
                      ">> setpagedevice\n";
    return text;
}

}  // namespace

TEST(JobOptions, RealPresetsApplyTheLayoutProgramsNamespacesByRank) {
    struct Case {
        const char* what;
        QByteArray common, creativeSuite, inDesign, other;
        void (*check)(const PdfExportSettings&);
    };
    // Worked through: /MarksOffset 1 at the top, 2 in the creative suite and 3 in the layout
    // program's namespace give 3. Top-level crop marks and page info lose to the creative suite's
    // default false. The creative suite's /ExportSpreads true loses to the layout program's
    // default /AsReaderSpreads false. The added bleed [28.35 0 28.35 28.35] replaces the default
    // zeros, so a later value in a namespace wins, and it comes out as Edges{28.35, 28.35, 0,
    // 28.35}.
    const Case cases[] = {
        {"the reader's spreads", "", "", "      /AsReaderSpreads true\n", "",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.spreads); }},
        {"/AsReaderSpreads wins over a later /ExportSpreads", "", "      /ExportSpreads true\n", "", "",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.spreads); }},
        {"a book interior: no bleed at the spine", "",
         "      /BleedOffset [\n        28.35\n        0\n        28.35\n        28.35\n      ]\n", "", "",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.bleed, (host::Edges{28.35, 28.35, 0, 28.35})); }},
        {"the layout program's namespace wins over the creative suite's and the top level",
         "  /MarksOffset 1\n", "      /MarksOffset 2\n", "      /MarksOffset 3\n", "",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksOffset, 3); }},
        {"the creative suite's wins over the top level", "  /AddCropMarks true\n  /AddPageInfo true\n", "", "", "",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.cropMarks); EXPECT_FALSE(s.pageInfo); }},
        {"a private namespace of the right types changes nothing", "", "      /AddCropMarks true\n", "",
         "      /AddCropMarks false\n      /MarksWeight 4\n      /AsReaderSpreads true\n      /CompatibilityLevel 1.3\n",
         [](const PdfExportSettings& s) {
             // cropMarks stays true from the creative suite, 0.25 and 1.6 are the preset's
             // defaults, and spreads stays false from the layout program's namespace.
             EXPECT_TRUE(s.cropMarks);
             EXPECT_EQ(s.marksWeight, 0.25);
             EXPECT_FALSE(s.spreads);
             EXPECT_EQ(s.pdfVersion, "1.6");
         }},
        {"a private namespace of other types is no error", "", "", "",
         "      /BleedOffset 3\n      /MarksOffset (far)\n      /UseDocumentBleed /Maybe\n",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.bleed, host::Edges()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = InFolder("real.joboptions");
        // One file is rewritten for each case, so every case reads only its own preset.
        Write(path, RealPreset(c.common, c.creativeSuite, c.inDesign, c.other));
        PdfExportSettings s;
        QString error;
        ASSERT_TRUE(host::ReadJobOptions(path, s, &error)) << error.toStdString();
        c.check(s);
    }
}

TEST(JobOptions, KeysOutsideTheHonouredPlacesAreIgnored) {
    struct Case {
        const char* what;
        const char* text;
        void (*check)(const PdfExportSettings&);
    };
    // Within the top level later dictionaries override earlier ones, so the second /MarksWeight
    // and /CompatibilityLevel win, and 2.0 is accepted as a version. A dictionary with no operator
    // after it still counts, and so does the common namespace wherever it is listed. Keys in
    // nested dictionaries, inside arrays or in nameless namespaces do nothing.
    const Case cases[] = {
        {"top level", "<< /AddRegMarks true /CompatibilityLevel 1.7 >> setdistillerparams",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.registrationMarks); EXPECT_EQ(s.pdfVersion, "1.7"); }},
        {"nested in some dictionary", "<< /A [ [ << /B << /UseDocumentBleed true >> >> ] ] >>",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.useDocumentBleed); }},
        {"a namespace without its name", "<< /OtherNamespaces [ << /AddCropMarks true >> ] >>",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.cropMarks); }},
        {"the common namespace listed among the others, any version",
         "<< /OtherNamespaces [ << /Namespace [ (Adobe) (Common) (9.9) ] /AddCropMarks true >> ] >>",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.cropMarks); }},
        {"later wins within the top level", "<< /MarksWeight 1 >> << /MarksWeight 0.5 >> setpagedevice",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksWeight, 0.5); }},
        {"version 2.0 and 1.3", "<< /CompatibilityLevel 2.0 >> << /CompatibilityLevel 1.3 >>",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.pdfVersion, "1.3"); }},
        {"no operator, comments everywhere", "%c\n<<%c\n/MarksOffset%c\n12%c\n>>%c",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksOffset, 12); }},
        {"unknown keys of every type", "<< /Foo (x) /Bar <41> /Baz [1 /n true] /Q -.5 /R 1e3 /S //imm >>",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksOffset, PdfExportSettings().marksOffset); }},
        {"names as a key's neighbour in arrays do not apply", "<< /A [ /AddCropMarks true ] >>",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.cropMarks); }},
        {"/ExportSpreads still reads", "<< /ExportSpreads true >>", [](const PdfExportSettings& s) { EXPECT_TRUE(s.spreads); }},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF<< /AddPageInfo true >> setdistillerparams",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.pageInfo); }},
    };
    for (const Case& c : cases) {
        host::JobOptions options;
        PdfExportSettings s;
        QString error;
        // The text is parsed from memory rather than a file, and each failure message carries the
        // case's name itself.
        ASSERT_TRUE(host::ParseJobOptions(c.text, options, &error)) << c.what << ": " << error.toStdString();
        ASSERT_TRUE(host::ApplyJobOptions(options, s, &error)) << c.what << ": " << error.toStdString();
        // The trace is set after the ASSERTs, so it only labels failures inside check.
        SCOPED_TRACE(c.what);
        c.check(s);
    }
}

// Neutral values in the default preset, such as /SubsetFonts true, name nothing. Changed values at
// the top level or in the creative suite's namespace are named, though the second case's
// /PDFXOutputIntentProfileSelector is not expected among them. Order is not part of the result, so
// both lists are sorted before comparing.
TEST(JobOptions, SettingsThatWouldChangeThePdfAreNamedWhenNotApplied) {
    struct Case {
        const char* what;
        QByteArray common, creativeSuite, other;
        QStringList keys;
    };
    const Case cases[] = {
        {"none in a plain preset", "", "", "", {}},
        {"PDF/X, colour conversion, images and fonts",
         "  /PDFX1aCheck true\n  /ColorConversionStrategy /CMYK\n  /DownsampleColorImages true\n"
         "  /ColorImageFilter /DCTEncode\n  /SubsetFonts false\n",
         "      /PDFXOutputIntentProfileSelector /UseName\n      /DestinationProfileName (Coated FOGRA39)\n",
         "", {"/PDFX1aCheck", "/ColorConversionStrategy", "/DownsampleColorImages", "/ColorImageFilter", "/SubsetFonts",
              "/DestinationProfileName"}},
        {"another program's namespace is not ours to name", "", "", "      /SubsetFonts false\n      /PDFX3Check true\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::JobOptions options;
        QString error;
        ASSERT_TRUE(host::ParseJobOptions(RealPreset(c.common, c.creativeSuite, "", c.other), options, &error))
            << error.toStdString();
        QStringList keys = host::UnappliedJobOptionKeys(options);
        QStringList expected = c.keys;
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected) << keys.join(' ').toStdString();
    }
}

TEST(JobOptions, MalformedOrWrongFilesFailAndChangeNothing) {
    struct Case {
        const char* what;
        QByteArray text;
        const char* reason;
    };
    // One text appears twice with different reasons, so a single message must hold both:
    // "setdistillerparams << >>" must name the word found and say a dictionary was expected.
    // 200000 hex digits make 100000 bytes, and 20000 ASCII85 'z's stand for four zero bytes each,
    // 80000 bytes; both are past 65536. The large file is 1 MiB of spaces after the 5 bytes of "<<
    // >>".
    const Case cases[] = {
        {"empty", "", "no dictionary"},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE<\0<\0 \0>\0>\0", 12), "UTF-16"},
        {"UTF-16 without a mark", QByteArray("\0<\0<\0 \0>\0>", 10), "UTF-16"},
        {"a binary file", QByteArray("<< /A 1 >>\n\0\x01\x02", 14), "line 2: a zero byte; this is not a job options text file"},
        {"a word before the dictionary", "setdistillerparams << >>", "found the word 'setdistillerparams'"},
        {"only a comment", "% nothing\n", "no dictionary"},
        {"not a dictionary", "/CompatibilityLevel 1.4 setdistillerparams", "expected a dictionary"},
        {"operator first", "setdistillerparams << >>", "expected a dictionary"},
        {"number after the dictionary", "<< >> 5", "expected a dictionary"},
        {"unclosed dictionary", "<< /A 1", "end of file"},
        {"stray closer", "<< /A 1 >> >>", "without its opening"},
        {"key without value", "<< /A >>", "no value"},
        {"number as key", "<< 1 2 >>", "must be a name"},
        {"unclosed string", "<< /A (abc >>", "not closed"},
        {"bad hex", "<< /A <4G> >>", "hex string"},
        {"unclosed hex", "<< /A <41", "not closed"},
        {"bad ascii85", "<< /A <~abc{~> >>", "ASCII85"},
        {"mismatched array", "<< /A [1 2 } >>", "closes"},
        {"stray paren", "<< /A ) >>", "unexpected"},
        {"deep nesting", QByteArray(500, '[') + QByteArray(500, ']'), "nested more than 100 levels deep"},
        {"an array of half a million numbers", "<< /A [" + QByteArray("0 ").repeated(500000) + "] >>",
         "more than 65536 values"},
        {"a hex string of 100 kB", "<< /A <" + QByteArray(200000, '4') + "> >>", "a string longer than 65536 bytes"},
        {"an ASCII85 string of 80 kB", "<< /A <~" + QByteArray(20000, 'z') + "~> >>", "a string longer than 65536 bytes"},
        {"a file over 1 MiB", "<< >>" + QByteArray(1 << 20, ' '), "larger than 1 MiB"},
        {"crop marks of a number", "<< /AddCropMarks 1 >>", "/AddCropMarks"},
        {"version of text", "<< /CompatibilityLevel (1.4) >>", "/CompatibilityLevel"},
        {"version 1.8", "<< /CompatibilityLevel 1.8 >>", "/CompatibilityLevel"},
        {"bleed of three", "<< /BleedOffset [1 2 3] >>", "/BleedOffset"},
        {"negative bleed", "<< /BleedOffset [1 2 3 -4] >>", "/BleedOffset"},
        {"zero weight", "<< /MarksWeight 0 >>", "/MarksWeight"},
        {"offset of a name", "<< /MarksOffset /Six >>", "/MarksOffset"},
    };
    for (const Case& c : cases) {
        const QString path = InFolder("bad.joboptions");
        Write(path, c.text);
        PdfExportSettings s;
        // The settings start from set values, so a failing read that touches them shows up in the
        // last two checks.
        s.cropMarks = false;
        s.marksOffset = 3;
        const PdfExportSettings before = s;
        QString error;
        EXPECT_FALSE(host::ReadJobOptions(path, s, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        // Every message names the file before the reason and stays on one line.
        EXPECT_TRUE(error.contains("bad.joboptions: ")) << error.toStdString();
        EXPECT_FALSE(error.contains('\n')) << c.what;
        EXPECT_EQ(s.cropMarks, before.cropMarks);
        EXPECT_EQ(s.marksOffset, before.marksOffset);
    }
}

// The third key has the wrong type, and neither earlier key reaches the settings, so a read
// applies all of its keys or none.
TEST(JobOptions, AFailingKeyLeavesEarlierKeysUnapplied) {
    Write(InFolder("half.joboptions"), "<< /AddCropMarks true /MarksOffset 9 /AddBleedMarks 7 >> setdistillerparams");
    PdfExportSettings s;
    QString error;
    EXPECT_FALSE(host::ReadJobOptions(InFolder("half.joboptions"), s, &error));
    EXPECT_FALSE(s.cropMarks);
    EXPECT_EQ(s.marksOffset, PdfExportSettings().marksOffset);
    // A missing file fails at opening, after a failed read has already run on the same settings.
    EXPECT_FALSE(host::ReadJobOptions(InFolder("missing.joboptions"), s, &error));
    EXPECT_TRUE(error.contains("cannot open")) << error.toStdString();
}

TEST(JobOptions, TheSamplePresetReads) {
    PdfExportSettings s;
    QString error;
    ASSERT_TRUE(host::ReadJobOptions(Sample("PressQuality.joboptions"), s, &error)) << error.toStdString();
    EXPECT_EQ(s.pdfVersion, "1.4");
    EXPECT_TRUE(s.useDocumentBleed && s.cropMarks && s.bleedMarks && s.registrationMarks && s.colorBars && s.pageInfo);
    // The sample preset turns on document bleed and all five marks, and leaves spreads and the
    // slug off.
    EXPECT_FALSE(s.spreads || s.includeSlug);
}

TEST(JobOptions, RealPresetsExportThePagesAPrepressUserExpects) {
    host::Document d;
    // Three facing pages of 432 by 648 points with an 18-point slug. Each page has a marker text
    // on the page and a 6-point note 14 points above its top edge, inside the slug, so the cases
    // can see whether bleed or slug areas reach the PDF.
    d.pageSize = QSizeF(432, 648);
    d.facingPages = true;
    d.slug = host::Edges{18, 18, 18, 18};
    d.pages.clear();
    for (int i = 0; i < 3; ++i) {
        host::Item text, note;
        text.fontFamily = note.fontFamily = "DejaVu Sans";
        text.fontStyle = note.fontStyle = "Book";
        text.frame = QRectF(36, 36, 300, 40);
        text.text = QStringLiteral("page%1marker").arg(i + 1);
        note.fontSize = 6;
        note.frame = QRectF(36, -14, 300, 10);  // in the slug above the page
        note.text = QStringLiteral("slugnote%1").arg(i + 1);
        d.pages.push_back(host::Page{{text, note}});
    }
    struct Case {
        const char* what;
        QByteArray creativeSuite, inDesign, other;
        std::vector<std::pair<const char*, const char*>> boxes;  // size and trim of each PDF page
        const char* text;  // on the last page
        const char* absent;  // anywhere; "" for nothing
    };
    // Worked sizes: the bleed case gives 432 + 28.35 = 460.35 wide and 648 + 56.7 = 704.7 high.
    // Its trim box starts at x 0 on the first and third pages, so their unbled edge is on the
    // left, and at 28.35 on the second page. Crop marks with page info add 24 points each side,
    // 480 wide, and 912 for the spread of pages 2 and 3. The slug adds 18 each side, 468 by 684.
    // Without bleed or slug the notes fall off the page.
    const Case cases[] = {
        {"a book interior without bleed at the spine",
         "      /BleedOffset [\n        28.35\n        0\n        28.35\n        28.35\n      ]\n", "", "",
         // Qt's page is whole points high: the media starts 0.3 pt up.
         {{"460.35 x 704.7 pts", "0.00 28.65 432.00 676.65"}, {"460.35 x 704.7 pts", "28.35 28.65 460.35 676.65"},
          {"460.35 x 704.7 pts", "0.00 28.65 432.00 676.65"}},
         "slugnote3", ""},  // in the bleed
        {"reader spreads with crop marks and the page information",
         "      /AddCropMarks true\n      /AddPageInfo true\n", "      /AsReaderSpreads true\n", "",
         {{"480 x 696 pts", "24.00 24.00 456.00 672.00"}, {"912 x 696 pts", "24.00 24.00 888.00 672.00"}},
         "Pages 2-3", "slugnote"},
        {"the slug included", "", "      /IncludeSlug true\n", "",
         {{"468 x 684 pts", "18.00 18.00 450.00 666.00"}, {"468 x 684 pts", "18.00 18.00 450.00 666.00"},
          {"468 x 684 pts", "18.00 18.00 450.00 666.00"}},
         "slugnote3", ""},
        {"another program's namespace changes nothing", "", "",
         "      /AsReaderSpreads true\n      /AddCropMarks true\n      /BleedOffset [ 9 9 9 9 ]\n",
         {{"432 x 648 pts", "0.00 0.00 432.00 648.00"}, {"432 x 648 pts", "0.00 0.00 432.00 648.00"},
          {"432 x 648 pts", "0.00 0.00 432.00 648.00"}},
         "page3marker", "slugnote"},
    };
    // The PDF writer needs the GUI application, and NeedGui makes it once for the whole process.
    NeedGui();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString preset = InFolder("real.joboptions"), out = InFolder("real.pdf");
        Write(preset, RealPreset("", c.creativeSuite, c.inDesign, c.other));
        PdfExportSettings s;
        QString error;
        ASSERT_TRUE(host::ReadJobOptions(preset, s, &error)) << error.toStdString();
        // All pages go out as one range with the settings the preset produced.
        ASSERT_TRUE(host::WritePdf({host::AllPages(d)}, s, "Real", out, &error)) << error.toStdString();
        const PdfInfo info = Info(out);
        // Every case keeps the top level's 1.6, since none of them changes /CompatibilityLevel.
        EXPECT_EQ(info.version, "1.6");
        // The number of PDF pages follows the spread setting: two with reader spreads, three
        // otherwise.
        ASSERT_EQ(info.boxes.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(info.boxes[i].size, c.boxes[i].first) << "page " << i + 1;
            EXPECT_EQ(info.boxes[i].trim, c.boxes[i].second) << "page " << i + 1;
        }
        // Equal first and last page numbers make pdftotext read the last page only.
        const QString last = Tool("pdftotext", {"-f", QString::number(info.pages), "-l", QString::number(info.pages), out, "-"});
        EXPECT_TRUE(last.contains(c.text)) << last.toStdString();
        // An empty absent string skips this check.
        if (*c.absent) EXPECT_FALSE(Tool("pdftotext", {out, "-"}).contains(c.absent));
        // The first two lines of pdffonts are its header. Every font after them must be a subset,
        // named with six capital letters and a plus, with yes in the embedded, subset and Unicode
        // columns.
        for (const QString& line : Tool("pdffonts", {out}).split('\n', Qt::SkipEmptyParts).mid(2))
            EXPECT_TRUE(QRegularExpression(R"(^[A-Z]{6}\+\S+ .* yes yes yes )").match(line).hasMatch()) << line.toStdString();
        // qpdf must find the file's structure and streams sound.
        EXPECT_TRUE(Tool("qpdf", {"--check", out}).contains("No syntax or stream encoding errors"));
    }
}
