#pragma once

#include <cstdint>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

// Collects a document or book with what it needs into a folder. The eight options are
// set one call each, before Package.
class IPackager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPackagerIID;

    // The document (kDocumentIID) or book (kBookIID) to package.
    virtual void SetTarget(IPMUnknown* documentOrBook) = 0;
    // The package folder; it must not exist yet.
    virtual void SetDestination(const IDFile& folder) = 0;

    virtual void SetCopyFonts(bool on) = 0;
    virtual void SetCopyLinkedGraphics(bool on) = 0;
    virtual void SetUpdateGraphicLinks(bool on) = 0;
    virtual void SetUseDocumentHyphenationOnly(bool on) = 0;
    virtual void SetIncludeHiddenContent(bool on) = 0;
    virtual void SetViewReport(bool on) = 0;
    virtual void SetIncludeInterchangeCopy(bool on) = 0;
    virtual void SetIncludePDF(bool on) = 0;

    virtual ErrorCode Package() = 0;
    // The folder the last Package wrote.
    virtual IDFile GetPackageFolder() const = 0;
};

// The report of a package: what it holds and what was missing.
class IPackageReport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPackageReportIID;
    // Writes the report into the packager's folder. `format` 0 is plain text, `contactFields`
    // 0 leaves the contact lines out, `overwrite` replaces an earlier report. True on success.
    virtual bool WriteReport(const IPackager* packager, std::int32_t format, std::int32_t contactFields,
                             bool overwrite) = 0;
};
