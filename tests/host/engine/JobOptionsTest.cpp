#include <gtest/gtest.h>

#include "EngineTest.h"
#include "host/pdf/JobOptions.h"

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
            /AsReaderSpreads false
            /Namespace [ (Adobe) (InDesign) (4.0) ]
            /AddCropMarks true
            /AddBleedMarks true
            /AddRegMarks false
            /AddColorBars true
            /AddPageInfo true
            /BleedOffset [ 9 9.5 10 11 ]
            /UseDocumentBleed false
            /IncludeSlug true
            /ExportSpreads true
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

TEST(JobOptions, ReadsARealShapedPresetWithNestedKeys) {
    host::JobOptions options;
    QString error;
    ASSERT_TRUE(host::ParseJobOptions(kPreset, options, &error)) << error.toStdString();
    ASSERT_EQ(options.sections.size(), 2u);
    EXPECT_EQ(options.sections[0].op, "setdistillerparams");
    EXPECT_EQ(options.sections[1].op, "setpagedevice");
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
    ASSERT_TRUE(host::ApplyJobOptions(options, s, &error)) << error.toStdString();
    EXPECT_EQ(s.pdfVersion, "1.4");
    EXPECT_TRUE(s.cropMarks);
    EXPECT_TRUE(s.bleedMarks);
    EXPECT_FALSE(s.registrationMarks);
    EXPECT_TRUE(s.colorBars);
    EXPECT_TRUE(s.pageInfo);
    EXPECT_EQ(s.bleed, (host::Edges{9, 9.5, 10, 11}));
    EXPECT_FALSE(s.useDocumentBleed);
    EXPECT_TRUE(s.includeSlug);
    EXPECT_TRUE(s.spreads);
    EXPECT_EQ(s.marksOffset, 6);
    EXPECT_EQ(s.marksWeight, 0.25);
}

TEST(JobOptions, KeysApplyWhereverTheyAreAndTheLastOneWins) {
    struct Case {
        const char* what;
        const char* text;
        void (*check)(const PdfExportSettings&);
    };
    const Case cases[] = {
        {"top level", "<< /AddRegMarks true /CompatibilityLevel 1.7 >> setdistillerparams",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.registrationMarks); EXPECT_EQ(s.pdfVersion, "1.7"); }},
        {"deeply nested", "<< /A [ [ << /B << /UseDocumentBleed true >> >> ] ] >>",
         [](const PdfExportSettings& s) { EXPECT_TRUE(s.useDocumentBleed); }},
        {"later wins", "<< /MarksWeight 1 /X << /MarksWeight 2 >> >> << /MarksWeight 0.5 >> setpagedevice",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksWeight, 0.5); }},
        {"version 2.0 and 1.3", "<< /CompatibilityLevel 2.0 >> << /CompatibilityLevel 1.3 >>",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.pdfVersion, "1.3"); }},
        {"no operator, comments everywhere", "%c\n<<%c\n/MarksOffset%c\n12%c\n>>%c",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksOffset, 12); }},
        {"unknown keys of every type", "<< /Foo (x) /Bar <41> /Baz [1 /n true] /Q -.5 /R 1e3 /S //imm >>",
         [](const PdfExportSettings& s) { EXPECT_EQ(s.marksOffset, PdfExportSettings().marksOffset); }},
        {"names as a key's neighbour in arrays do not apply", "<< /A [ /AddCropMarks true ] >>",
         [](const PdfExportSettings& s) { EXPECT_FALSE(s.cropMarks); }},
    };
    for (const Case& c : cases) {
        host::JobOptions options;
        PdfExportSettings s;
        QString error;
        ASSERT_TRUE(host::ParseJobOptions(c.text, options, &error)) << c.what << ": " << error.toStdString();
        ASSERT_TRUE(host::ApplyJobOptions(options, s, &error)) << c.what << ": " << error.toStdString();
        SCOPED_TRACE(c.what);
        c.check(s);
    }
}

TEST(JobOptions, MalformedOrWrongFilesFailAndChangeNothing) {
    struct Case {
        const char* what;
        QByteArray text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "no dictionary"},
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
        s.cropMarks = false;
        s.marksOffset = 3;
        const PdfExportSettings before = s;
        QString error;
        EXPECT_FALSE(host::ReadJobOptions(path, s, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains("bad.joboptions: ")) << error.toStdString();
        EXPECT_FALSE(error.contains('\n')) << c.what;
        EXPECT_EQ(s.cropMarks, before.cropMarks);
        EXPECT_EQ(s.marksOffset, before.marksOffset);
    }
}

TEST(JobOptions, AFailingKeyLeavesEarlierKeysUnapplied) {
    Write(InFolder("half.joboptions"), "<< /AddCropMarks true /MarksOffset 9 /AddBleedMarks 7 >> setdistillerparams");
    PdfExportSettings s;
    QString error;
    EXPECT_FALSE(host::ReadJobOptions(InFolder("half.joboptions"), s, &error));
    EXPECT_FALSE(s.cropMarks);
    EXPECT_EQ(s.marksOffset, PdfExportSettings().marksOffset);
    EXPECT_FALSE(host::ReadJobOptions(InFolder("missing.joboptions"), s, &error));
    EXPECT_TRUE(error.contains("cannot open")) << error.toStdString();
}

TEST(JobOptions, TheSamplePresetReads) {
    PdfExportSettings s;
    QString error;
    ASSERT_TRUE(host::ReadJobOptions(Sample("PressQuality.joboptions"), s, &error)) << error.toStdString();
    EXPECT_EQ(s.pdfVersion, "1.4");
    EXPECT_TRUE(s.useDocumentBleed && s.cropMarks && s.bleedMarks && s.registrationMarks && s.colorBars && s.pageInfo);
    EXPECT_FALSE(s.spreads || s.includeSlug);
}
