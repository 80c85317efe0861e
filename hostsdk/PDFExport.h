#pragma once

#include <cstdint>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDList.h"

// A host command: made with CmdUtils::CreateCommand, run with CmdUtils::ProcessCommand. It
// answers the data interfaces of its kind.
class ICommand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kCommandIID;
};

// The PDF export settings a command works with. A job options file sets them first; the
// setters then change single settings.
class IPDFExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPDFExportPrefsIID;

    // Reads a job options file. 0 on success; a missing or malformed file fails and changes nothing.
    virtual ErrorCode ReadJobOptions(const IDFile& file) = 0;

    virtual bool GetUseDocumentBleed() const = 0;
    virtual void SetUseDocumentBleed(bool use) = 0;
    // Bleed in points.
    virtual PMReal GetBleedTop() const = 0;
    virtual PMReal GetBleedBottom() const = 0;
    virtual PMReal GetBleedInside() const = 0;
    virtual PMReal GetBleedOutside() const = 0;
    virtual void SetBleed(PMReal top, PMReal bottom, PMReal inside, PMReal outside) = 0;
    virtual bool GetIncludeSlug() const = 0;
    virtual void SetIncludeSlug(bool include) = 0;
    // Facing pages side by side, one PDF page a spread.
    virtual bool GetExportSpreads() const = 0;
    virtual void SetExportSpreads(bool spreads) = 0;

    virtual bool GetCropMarks() const = 0;
    virtual void SetCropMarks(bool on) = 0;
    virtual bool GetBleedMarks() const = 0;
    virtual void SetBleedMarks(bool on) = 0;
    virtual bool GetRegistrationMarks() const = 0;
    virtual void SetRegistrationMarks(bool on) = 0;
    virtual bool GetColorBars() const = 0;
    virtual void SetColorBars(bool on) = 0;
    virtual bool GetPageInfo() const = 0;
    virtual void SetPageInfo(bool on) = 0;
    // Distance of the marks from the trim (bleed, when larger), in points.
    virtual PMReal GetMarksOffset() const = 0;
    virtual void SetMarksOffset(PMReal points) = 0;
    // Stroke width of the marks, in points.
    virtual PMReal GetMarksWeight() const = 0;
    virtual void SetMarksWeight(PMReal points) = 0;
};

// The file a command writes.
class ISysFileData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSysFileDataIID;
    virtual void Set(const IDFile& file) = 0;
    virtual IDFile Get() const = 0;
};

// The pages a PDF export command writes.
class IOutputPages : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kOutputPagesIID;
    // The pages, UIDs of one document's database; with `spreads` each page's whole spread.
    virtual void InitializeFrom(const UIDList& pages, bool spreads) = 0;
    // The name the output shows (the PDF's title).
    virtual void SetName(const PMString& name) = 0;
};
