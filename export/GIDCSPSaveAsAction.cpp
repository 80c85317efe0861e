/*
 * Exports the front document. The PDF step fills the host's PDF export command with the job's
 * settings, the pages and the output file. The package step packages the document and then writes
 * the host's package report. Both steps report failures through Fail, which builds the error text
 * from a message key plus either the given detail or the host's last error string. Package is
 * shared with the book export, which supplies its own packager class and target.
 */
#include "GIDCSPSaveAsAction.h"

#include "GCPTExportPaths.h"
#include "GIDCSPExportSupport.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Packages.h"
#include "hostsdk/Session.h"
#include "plugin/GIDCSPMessageKeys.h"

using namespace GIDCSPMessageKeys;
using namespace GIDCSPExportSupport;

bool GIDCSPSaveAsAction::Execute() {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return GCPTSaveAsAction::Execute();
}

bool GIDCSPSaveAsAction::Fail(GStringKey code, const GString& detail) {
    // An empty detail falls back to the host reason, which may itself be empty.
    SetErrorMessage(StepErrorText(code, detail.IsEmpty() ? HostReason() : detail));
    return false;
}

bool GIDCSPSaveAsAction::ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) {
    GStringKey code = 0;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
    if (!command) return Fail(kPDFExportCommandNotFound);
    InterfacePtr<IPDFExportPrefs> prefs(command.get());
    // A null prefs is passed on here; ApplyPDFSettings reports it as
    // kUnableToRetrievePDFExportPrefs.
    if (!ApplyPDFSettings(job, prefs.get(), code)) return Fail(code);
    InterfacePtr<ISysFileData> sysFile(command.get());
    if (!sysFile) return Fail(kUnableToRetrieveSysFileData);

    Utils<IFrontDocumentUtils> front;
    IDocument* document = front ? front->GetFrontDocument() : nullptr;
    if (!document) return Fail(kNoCurrentDocument);
    // An unsaved document is saved before export, and a failed save ends the step.
    if (!document->IsSaved()) {
        Utils<IDocumentUtils> documents;
        if (!documents || documents->SaveDocument(document) != kSuccess) return Fail(kUnableToSaveDocument);
    }

    const PMString documentName = document->GetName();
    UIDList pages(GetDataBase(document));
    bool collected = false;
    if (InterfacePtr<IPageList> pageList(document); pageList) {
        // Range mode parses the job's range text into page UIDs; any other mode appends every page
        // in document order.
        if (job.GetPageRangeMode() == GCPTSaveAsProperties::kPageRange) {
            collected = pageList->ParsePageRange(ToPMString(job.GetPageRange()), pages) == kSuccess;
        } else {
            for (std::int32_t i = 0; i < pageList->GetPageCount(); ++i) pages.Append(pageList->GetNthPageUID(i));
            collected = true;
        }
    }
    // The page range widget's own key: the message reads "Plug-in Error: Pages".
    if (!collected || pages.Length() == 0) return Fail(kPagesKey);

    if (InterfacePtr<IOutputPages> outputPages(command.get()); outputPages) {
        // Spreads follow the export preference, which ApplyPDFSettings may have turned on from the
        // plug-in settings.
        outputPages->InitializeFrom(pages, prefs->GetExportSpreads());
        outputPages->SetName(documentName);
    }

    GString fontDetail;
    if (CheckFonts(document, code, fontDetail) > 0) return Fail(code, fontDetail);

    // Claimed only now, so that no earlier failure leaves an empty file behind.
    const GPathName pdfPath = MakePDFPath(folder, StripExtension(FromPMString(documentName)));
    sysFile->Set(ToIDFile(pdfPath));
    if (const ErrorCode result = CmdUtils::ProcessCommand(command.get()); result != kSuccess) {
        GCPTExportPaths::ReleaseClaim(folder, pdfPath);
        // A cancel releases the claim as well, but is reported through Cancelled instead of as an
        // error.
        return result == kCancel ? Cancelled() : Fail(kUnableToExecutePDFExport);
    }
    SetPDFPath(pdfPath);
    return true;
}

IPackager* GIDCSPSaveAsAction::CreatePackager(ClassID packagerClass) {
    return static_cast<IPackager*>(CreateObject(GetObjectModelInstance(), packagerClass, kPackagerIID));
}

bool GIDCSPSaveAsAction::Package(IPackager* packager, IPMUnknown* target, const GString& name, const GPathName& folder) {
    packager->SetTarget(target);
    const GPathName packagePath = MakePackagePath(folder, name);
    packager->SetDestination(ToIDFile(packagePath));
    SetPackageOptions(packager);
    if (packager->Package() != kSuccess) {
        GCPTExportPaths::ReleaseClaim(folder, packagePath);  // a unique folder made for it goes
        return Fail(kUnableToExecuteCreatePackage);
    }
    SetPackagePath(packagePath);
    return true;
}

bool GIDCSPSaveAsAction::ExportPackage(const GPathName& folder) {
    InterfacePtr<IPackager> packager(CreatePackager(kDocumentPackagerClass));
    if (!packager) return Fail(kCreatePackageNotFound);
    Utils<IFrontDocumentUtils> front;
    IDocument* document = front ? front->GetFrontDocument() : nullptr;
    if (!document) return Fail(kNoCurrentDocument);
    // A failed package step has already set its message, so false is passed on as is; the report
    // is written only after a successful package.
    if (!Package(packager.get(), document, StripExtension(FromPMString(document->GetName())), folder)) return false;

    InterfacePtr<IPackageReport> report(
        static_cast<IPackageReport*>(CreateObject(GetObjectModelInstance(), kPackageReportClass, kPackageReportIID)));
    if (!report) return Fail(kCreatePackageReportNotFound);
    if (report->WriteReport(packager.get(), 0, 0, true) != true) return Fail(kUnableToExecuteCreatePackageReport);
    return true;
}
