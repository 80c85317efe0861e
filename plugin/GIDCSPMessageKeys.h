#pragma once

#include <cstddef>

#include "foundation/GStringPool.h"

// The plug-in's message keys. Their English texts are registered with the string pool
// (RegisterPluginMessages); other languages come from the string files.
namespace GIDCSPMessageKeys {

constexpr GStringKey kFirstKey = 0x1CAADE0;
constexpr GStringKey kCantAcquirePlugin = 0x1CAADE0;
constexpr GStringKey kNoCurrentDocument = 0x1CAADE1;
constexpr GStringKey kExportAsQuillaretPDFError = 0x1CAADE2;
constexpr GStringKey kLaunchConnectorManually = 0x1CAADE3;
constexpr GStringKey kUnableToRetrievePDFSetting = 0x1CAADE4;  // %1: the Connector name
constexpr GStringKey kPluginError = 0x1CAADE5;                 // %1: the text of a step's code
constexpr GStringKey kPDFExportCommandNotFound = 0x1CAADE6;
constexpr GStringKey kUnableToExecutePDFExport = 0x1CAADE7;
constexpr GStringKey kUnableToRetrievePDFExportPrefs = 0x1CAADE8;
constexpr GStringKey kUnableToReadJobOptions = 0x1CAADE9;
constexpr GStringKey kUnableToRetrieveSysFileData = 0x1CAADEA;
constexpr GStringKey kFontIsMissing = 0x1CAADEB;
constexpr GStringKey kFontsAreMissing = 0x1CAADEC;
constexpr GStringKey kCantRetrieveFonts = 0x1CAADED;
constexpr GStringKey kExportToConnectorError = 0x1CAADEE;
constexpr GStringKey kCreatePackageNotFound = 0x1CAADEF;
constexpr GStringKey kUnableToExecuteCreatePackage = 0x1CAADF0;
constexpr GStringKey kCreatePackageReportNotFound = 0x1CAADF1;
constexpr GStringKey kUnableToExecuteCreatePackageReport = 0x1CAADF2;
constexpr GStringKey kUnableToSaveDocument = 0x1CAADF3;
constexpr GStringKey kInvalidDocument = 0x1CAADF4;
constexpr GStringKey kUnableToOpenDocument = 0x1CAADF5;
constexpr GStringKey kBookEmptyOrInvalid = 0x1CAADF6;
constexpr GStringKey kNoCurrentBook = 0x1CAADF7;
// Processing the book's PDF export preferences failed.
constexpr GStringKey kUnableToApplyPDFExportPrefs = 0x1CAADF8;
// The user's folder in the shared temporary folder can't be trusted. %1: the folder
constexpr GStringKey kExportFolderRefused = 0x1CAADF9;
// %1: the folder
constexpr GStringKey kUnableToCreateExportFolder = 0x1CAADFA;
constexpr GStringKey kLastKey = kUnableToCreateExportFolder;

// The page range widget's key for its "Pages" text (the widget library registers it).
constexpr GStringKey kPagesKey = 0xA7FFF0;

}  // namespace GIDCSPMessageKeys

// The plug-in's English message table, for the language "enUS" in "WinAnsiEncoding".
struct GStringPoolEntry;
const GStringPoolEntry* GetPluginMessageTable();
std::size_t GetPluginMessageCount();

// Registers the table with the string pool; only the first call of the process does it.
// Answers whether this call registered it.
bool RegisterPluginMessages();
