#pragma once

#include "PMTypes.h"

// The host's identifiers that plug-ins use. Where the host fixes a number it is given here;
// the rest are this host's own.

// Interfaces.
constexpr PMIID kObjectModelIID = 0x104;
constexpr PMIID kDocumentUtilsIID = 0x15F;          // save and close documents
constexpr PMIID kPageListIID = 0x52C;
constexpr PMIID kModalStateUtilsIID = 0x681;
constexpr PMIID kSysFileDataIID = 0xE03;
constexpr PMIID kDocumentIID = 0xE02;
constexpr PMIID kUnitPrefsIID = 0x1202;             // measurement-unit preferences
constexpr PMIID kPDFExportPrefsIID = 0x2507;
constexpr PMIID kUsedFontListIID = 0xAF04;
constexpr PMIID kShortcutManagerIID = 0xD203;
constexpr PMIID kMenuManagerIID = 0xD204;
constexpr PMIID kApplicationIID = 0x10001;
constexpr PMIID kBookIID = 0x10002;
constexpr PMIID kBookContentListIID = 0x10004;
constexpr PMIID kBookContentIID = 0x10005;
constexpr PMIID kBookExportDataIID = 0x10012;
constexpr PMIID kBookUtilsIID = 0x10019;
constexpr PMIID kShortcutUtilsIID = 0x1610B;
constexpr PMIID kOpenDocumentUtilsIID = 0x16309;
constexpr PMIID kOutputPagesIID = 0x16318;
constexpr PMIID kFrontDocumentUtilsIID = 0x1D03E;
constexpr PMIID kPackageReportIID = 0x13A0C;
constexpr PMIID kPackagerIID = 0x13A11;
constexpr PMIID kSessionIID = 0x100;
constexpr PMIID kActiveContextIID = 0x101;
constexpr PMIID kActionManagerIID = 0xD201;
constexpr PMIID kActionComponentIID = 0xD205;
constexpr PMIID kStartupShutdownIID = 0xD206;
constexpr PMIID kCommandIID = 0x2500;

// Classes of the host's commands and objects.
constexpr ClassID kPDFExportCmdClass = 0x2505;
constexpr ClassID kSetPDFExportPrefsCmdClass = 0x2507;
constexpr ClassID kDocumentPackagerClass = 0x13A09;
constexpr ClassID kPackageReportClass = 0x13A0B;
constexpr ClassID kBookPackagerClass = 0x13A10;
constexpr ClassID kBookExportCmdClass = 0x1001B;

// Values the host gives a meaning to.
constexpr ClassID kPDFExportFormat = 0x25A8;        // the book export's format: PDF
constexpr std::int32_t kAllExportUIFlags = 255;     // the book export's interface flags

// Measurement-unit classes answered by the unit preferences.
constexpr ClassID kPointsUnit = 0x1201;
constexpr ClassID kPicasUnit = 0x1202;
constexpr ClassID kInchesUnit = 0x1203;
constexpr ClassID kInchesDecimalUnit = 0x1204;
constexpr ClassID kMillimetersUnit = 0x1205;
constexpr ClassID kCentimetersUnit = 0x1206;
