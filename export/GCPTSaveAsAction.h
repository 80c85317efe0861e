#pragma once

#include <memory>

#include "GCPTAbstractAction.h"
#include "GCPTSaveAsProperties.h"
#include "foundation/GReceiver.h"

// The export action: takes the export request (message 106), makes the export folder,
// checks the Connector's PDF settings and runs the PDF step and, when the job includes a
// package, the package step, which the host-specific subclasses supply. It reports the
// outcome to its observers: 11 exported, 12 failed, 13 cancelled by the user in the host.
class GCPTSaveAsAction : public GCPTAbstractAction,
                         public GReceiverT<GCPTSaveAsProperties>,
                         public GSubjectT<int> {
public:
    static constexpr GMessageID kExportRequest = 106;
    static constexpr int kExported = 11;
    static constexpr int kFailed = 12;
    static constexpr int kCancelled = 13;

    GCPTSaveAsAction();
    ~GCPTSaveAsAction() override;

    GString GetErrorText() const override { return errorMessage_; }
    // The export of the last request; false with the error text set when it failed. Never
    // throws: what the core throws becomes the failed step's message.
    bool Execute() override;

    // Makes the PDF of the job in the folder; sets the PDF path, or the error text. May throw
    // what the core throws.
    virtual bool ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) = 0;
    // Makes the package in the folder (that of the PDF); sets the package path, or the error
    // text. May throw what the core throws.
    virtual bool ExportPackage(const GPathName& folder) = 0;

    // For message 106 while enabled: keeps a copy of the request and, for a named
    // Connector, executes and notifies 11 or 12. Anything else is ignored.
    void Receive(GMessageID message, GCPTSaveAsProperties& request) override;

    // The Connector of the last request; empty before the first.
    const GString& GetConnectorName() const { return request_ ? request_->GetConnectorName() : GString::Empty(); }
    const GPathName& GetPDFPath() const { return pdfPath_; }
    const GPathName& GetPackagePath() const { return packagePath_; }
    // The copy of the last request; null before the first.
    const GCPTSaveAsProperties* GetRequest() const { return request_.get(); }

    // Whether the user cancelled the last export in the host: nothing was made, nothing is told.
    bool WasCancelled() const { return cancelled_; }

protected:
    void SetErrorMessage(const GString& text) { errorMessage_ = text; }
    // A step that the host's command answered as cancelled ends so; always false.
    bool Cancelled() {
        cancelled_ = true;
        return false;
    }
    void SetPDFPath(const GPathName& path) { pdfPath_ = path; }
    void SetPackagePath(const GPathName& path) { packagePath_ = path; }

private:
    GString errorMessage_;
    bool cancelled_ = false;
    GPathName pdfPath_;
    GPathName packagePath_;
    std::unique_ptr<GCPTSaveAsProperties> request_;
};
