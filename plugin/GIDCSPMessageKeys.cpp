/*
 * Holds the plug-in's English message texts, each keyed by a GIDCSPMessageKeys constant, and hands
 * the table to the string pool. GetPluginMessageTable and GetPluginMessageCount expose the table,
 * and RegisterPluginMessages adds it to the pool once per process.
 */
#include "GIDCSPMessageKeys.h"

#include <iterator>

#include "foundation/GStringPoolSupport.h"

namespace {

using namespace GIDCSPMessageKeys;

// 27 entries, one for each key from kFirstKey through kLastKey; kPagesKey is not among them. %1
// marks the argument noted beside each key in the header.
const GStringPoolEntry kMessages[] = {
    {kCantAcquirePlugin, "Can't acquire plug-in"},
    {kNoCurrentDocument, "No current document"},
    {kExportAsQuillaretPDFError, "Export as Quillaret PDF error"},
    {kLaunchConnectorManually, "Unable to automatically launch Connector. Launch the Connector manually and try again."},
    {kUnableToRetrievePDFSetting, "Unable to retrieve PDF setting: %1"},
    {kPluginError, "Plug-in Error: %1"},
    {kPDFExportCommandNotFound, "PDF Export command not found"},
    {kUnableToExecutePDFExport, "Unable to execute PDF Export command"},
    {kUnableToRetrievePDFExportPrefs, "Unable to retrieve PDF Export preferences"},
    {kUnableToReadJobOptions,
     "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the Connector "
     "again."},
    {kUnableToRetrieveSysFileData, "Unable to retrieve system file data"},
    {kFontIsMissing, "Font is Missing! Correct the following font and try again:"},
    {kFontsAreMissing, "Fonts are Missing! Correct the following fonts and try again:"},
    {kCantRetrieveFonts, "Can't retrieve all fonts used in the document."},
    {kExportToConnectorError, "Export to Connector error"},
    {kCreatePackageNotFound, "Create Package command not found"},
    {kUnableToExecuteCreatePackage, "Unable to execute Create Package command"},
    {kCreatePackageReportNotFound, "Create Package Report command not found"},
    {kUnableToExecuteCreatePackageReport, "Unable to execute Create Package Report command"},
    {kUnableToSaveDocument, "Unable to save current document. Save the document and try again."},
    {kInvalidDocument, "Invalid document."},
    {kUnableToOpenDocument, "Unable to open document."},
    {kBookEmptyOrInvalid, "Book is either empty or invalid."},
    {kNoCurrentBook, "No current book."},
    {kUnableToApplyPDFExportPrefs, "Unable to apply PDF Export preferences"},
    {kExportFolderRefused,
     "The export folder %1 can't be used: it belongs to another user, is a link or others can write to it."},
    {kUnableToCreateExportFolder, "Unable to create the export folder %1."},
};

}  // namespace

// Points at the first of GetPluginMessageCount entries. The table has static storage, so the
// pointer stays valid for the whole process.
const GStringPoolEntry* GetPluginMessageTable() { return kMessages; }

// std::size takes the count from the array itself, so the count follows any edit to the table.
std::size_t GetPluginMessageCount() { return std::size(kMessages); }

bool RegisterPluginMessages() {
    // The flag is static and is set before the pool call, so every later call returns false and
    // adds nothing.
    static bool registered = false;
    if (registered) return false;
    registered = true;
    // The language and encoding given here are the ones the header documents for this table.
    GStringPoolSupport::AddStringPoolData("enUS", "WinAnsiEncoding", kMessages, std::size(kMessages));
    return true;
}
