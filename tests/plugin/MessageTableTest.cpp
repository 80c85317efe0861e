/*
 * Checks the plug-in's built-in English message table and how it is registered in GStringPool. Its
 * keys run consecutively from kFirstKey in the order of the texts listed here.
 * RegisterPluginMessages adds them on its first call and answers false on later calls without
 * overwriting anything. The remaining tests fill the plug-in error frame's %1 with another key's
 * text and show per-key fallback to English.
 */
#include <gtest/gtest.h>

#include "foundation/GLngString.h"
#include "foundation/GStringPoolSupport.h"
#include "plugin/GIDCSPMessageKeys.h"

namespace {

using namespace GIDCSPMessageKeys;

// This helper keeps the expected values short; all texts here are UTF-8 literals.
GString U(const char* utf8) { return GString::FromUtf8(utf8); }

TEST(MessageTable, EveryKeyHasItsTextAndTheKeysRunWithoutGaps) {
    // The order matters: text i belongs to key kFirstKey + i, so inserting a message in the middle
    // shifts every key after it.
    const char* const texts[] = {
        "Can't acquire plug-in",
        "No current document",
        "Export as Quillaret PDF error",
        "Unable to automatically launch Connector. Launch the Connector manually and try again.",
        "Unable to retrieve PDF setting: %1",
        "Plug-in Error: %1",
        "PDF Export command not found",
        "Unable to execute PDF Export command",
        "Unable to retrieve PDF Export preferences",
        "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the "
        "Connector again.",
        "Unable to retrieve system file data",
        "Font is Missing! Correct the following font and try again:",
        "Fonts are Missing! Correct the following fonts and try again:",
        "Can't retrieve all fonts used in the document.",
        "Export to Connector error",
        "Create Package command not found",
        "Unable to execute Create Package command",
        "Create Package Report command not found",
        "Unable to execute Create Package Report command",
        "Unable to save current document. Save the document and try again.",
        "Invalid document.",
        "Unable to open document.",
        "Book is either empty or invalid.",
        "No current book.",
        "Unable to apply PDF Export preferences",
        "The export folder %1 can't be used: it belongs to another user, is a link or others can write to it.",
        "Unable to create the export folder %1.",
    };
    // The count is checked first, so a table of a different length stops the test before indexing
    // past either array.
    ASSERT_EQ(GetPluginMessageCount(), std::size(texts));
    EXPECT_TRUE(RegisterPluginMessages());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(GetPluginMessageTable()[i].key, kFirstKey + i) << i;
        EXPECT_EQ(GStringPool::GetString(kFirstKey + static_cast<GStringKey>(i)), U(texts[i])) << std::hex << kFirstKey + i;
    }
    // The key one past the last has no text, so the lookup gives an empty GString: the table has
    // no stray trailing entry.
    EXPECT_EQ(GStringPool::GetString(kFirstKey + std::size(texts)), GString());
}

TEST(MessageTable, RegisteredOncePerProcess) {
    EXPECT_TRUE(RegisterPluginMessages());
    // A later registration must not undo what came after the first (a string file's text).
    const GStringPoolEntry replaced[] = {{kNoCurrentDocument, "Replaced"}};
    GStringPoolSupport::AddStringPoolData("enUS", "WinAnsiEncoding", replaced, 1);
    // The second call answers false and leaves the replaced text in place.
    EXPECT_FALSE(RegisterPluginMessages());
    EXPECT_EQ(GStringPool::GetString(kNoCurrentDocument), U("Replaced"));
}

TEST(MessageTable, ErrorFrameWithAStepCode) {
    RegisterPluginMessages();
    struct Case {
        GStringKey code;
        const char* expected;
    };
    // A code with no registered text, whether 0 or the other value here, fills %1 with nothing,
    // leaving just the frame and its colon and space.
    const Case cases[] = {
        {kUnableToExecutePDFExport, "Plug-in Error: Unable to execute PDF Export command"},
        {0, "Plug-in Error: "},
        {0x1CAADFF, "Plug-in Error: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GLngString(kPluginError).AddStringID(c.code).GetReadableString(), U(c.expected)) << std::hex << c.code;
    }
}

TEST(MessageTable, OtherLanguageFallsBackToEnglishPerKey) {
    RegisterPluginMessages();
    // French gets only one key, so the lookup below of another key shows the fallback to English
    // is decided for each key separately.
    const GStringPoolEntry french[] = {{kNoCurrentBook, "Aucun livre courant."}};
    GStringPoolSupport::AddStringPoolData("frFR", "UTF8", french, 1);
    GStringPool::SetLanguage(U("frFR"));
    EXPECT_EQ(GStringPool::GetString(kNoCurrentBook), U("Aucun livre courant."));
    EXPECT_EQ(GStringPool::GetString(kInvalidDocument), U("Invalid document."));
}

}  // namespace
