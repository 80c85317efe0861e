#pragma once

#include <cstdint>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDList.h"

// An open book. It also answers its content list (kBookContentListIID).
class IBook : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBookIID;
    virtual IDFile GetBookFile() const = 0;
    // True when the book has changes not yet saved.
    virtual bool IsModified() const = 0;
    // Saves the book to its own file.
    virtual ErrorCode Save() = 0;
};

// A book's chapters in book order, as UIDs of the book's database.
class IBookContentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBookContentListIID;
    virtual std::int32_t GetChapterCount() const = 0;
    // kInvalidUID for a chapter the book lost track of.
    virtual UID GetNthChapter(std::int32_t i) const = 0;
};

// One chapter.
class IBookContent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBookContentIID;
    // The chapter's document file.
    virtual IDFile GetFile() const = 0;
};

// The Book panel.
class IBookUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBookUtilsIID;
    // Makes `book` (an open book) the application's active book, which the panel shows.
    virtual void SetActiveBook(IPMUnknown* book) = 0;
    // Appends the panel's selected chapters of `book` in book order and answers its chapter
    // count; nothing is selected in a book the panel does not show.
    virtual std::int32_t GetSelectedChapters(const IPMUnknown* book, UIDList& selected) const = 0;
};

// What the book export command exports and where.
class IBookExportData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kBookExportDataIID;
    virtual void SetBookFile(const IDFile& book) = 0;
    // The chapters to export; read only when the whole-book flag is false.
    virtual void SetChapters(const UIDList& chapters) = 0;
    virtual void SetWholeBook(bool wholeBook) = 0;
    // The output file; `useFile` false lets the host ask the user where to write.
    virtual void SetOutputFile(const IDFile& file, bool useFile) = 0;
    virtual void SetExportFormat(ClassID format) = 0;
    virtual void SetUIFlags(std::int32_t flags) = 0;
};
