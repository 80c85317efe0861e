#pragma once

#include <cstdint>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDList.h"

// An open document.
class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDocumentIID;
    // The name the user sees: the file's name with its extension, or "Untitled-1" when unsaved.
    virtual PMString GetName() const = 0;
    // False for a document that was never saved to a file.
    virtual bool IsSaved() const = 0;
};

class IFrontDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFrontDocumentUtilsIID;
    // The document in front, not referenced; null when none is open.
    virtual IDocument* GetFrontDocument() const = 0;
};

class IDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kDocumentUtilsIID;
    // Saves to the document's file, or to a new file for a document never saved.
    virtual ErrorCode SaveDocument(IDocument* document) = 0;
    // Closes the document: `flags1` asks before discarding changes, `flags2` keeps it out of
    // the recent list, `flags3` closes even when windows are open on it.
    virtual ErrorCode CloseDocument(IDocument* document, std::int32_t flags1, std::int32_t flags2,
                                    std::int32_t flags3) = 0;
};

class IOpenDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kOpenDocumentUtilsIID;
    // Opens the document file (or finds it open) and answers where it lives: its database
    // and root UID. The document then answers kDocumentIID from there.
    virtual ErrorCode OpenDocument(const IDFile& file, UIDRef& document) = 0;
};

// A document's pages, by UID in the document's database.
class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kPageListIID;
    virtual std::int32_t GetPageCount() const = 0;
    virtual UID GetNthPageUID(std::int32_t i) const = 0;
    // Appends the pages that `range` names in the host's grammar (PageRanges.h: "1-10,15,20-",
    // numbers from 1, open-ended ranges allowed), in the order given. 0 on success; text that
    // is malformed or names no page fails, with the reason in ErrorUtils::PMGetGlobalErrorString.
    virtual ErrorCode ParsePageRange(const PMString& range, UIDList& pages) const = 0;
};

// The fonts a document uses.
class IUsedFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUsedFontListIID;
    // Looks again at the document's text and the installed fonts.
    virtual void Refresh() = 0;
    virtual std::int32_t GetMissingFontCount() const = 0;
    // "Family Style" of the missing font `i`, from 0.
    virtual PMString GetMissingFontName(std::int32_t i) const = 0;
};
