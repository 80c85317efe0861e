#pragma once

#include "GIDCSPSaveAsAction.h"
#include "hostsdk/PMTypes.h"

class IBook;

// The export of the active book: one PDF of the book (or of the chapters selected in the
// Book panel) after every chapter's fonts were checked, and a package of the book.
class GIDCSPExportBookAction : public GIDCSPSaveAsAction {
public:
    GIDCSPExportBookAction() = default;

    bool ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) override;
    bool ExportPackage(const GPathName& folder) override;

private:
    // The active book, referenced; null with `code` set when there is none.
    static IBook* QueryActiveBook(GStringKey& code);
    // Opens, checks and closes every chapter while `code` stays 0; answers the fonts missing
    // over all chapters and appends each chapter's list to `detail`. A chapter without a font
    // list sets `code` to "Can't retrieve all fonts" once the scan is over and found nothing worse.
    static std::int32_t CheckChapterFonts(const IBook* book, GStringKey& code, GString& detail);
    // Exports the book (or its selected chapters) with the active book made `book` meanwhile.
    // The command's answer, or kBookExportMissing when the command or what it needs is missing.
    static constexpr ErrorCode kBookExportMissing = -1;
    static ErrorCode ExportBook(IBook* book, const GPathName& pdfPath);
};
