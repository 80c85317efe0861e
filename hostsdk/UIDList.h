#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"

// The objects of one document or book, by UID. Not reference counted: a database lives as
// long as its document or book.
class IDataBase {
public:
    // The object `uid` as interface `iid`, with a reference; null when there is no such
    // object or it lacks the interface.
    virtual IPMUnknown* Instantiate(UID uid, PMIID iid) const = 0;
    // The document or book itself.
    virtual UID GetRootUID() const = 0;

protected:
    virtual ~IDataBase() = default;
};

// One object of a database.
struct UIDRef {
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;

    IPMUnknown* Instantiate(PMIID iid) const { return db ? db->Instantiate(uid, iid) : nullptr; }
};

// Objects of one database, in order.
class UIDList {
public:
    explicit UIDList(IDataBase* db = nullptr) : db_(db) {}

    void Append(UID uid) { uids_.push_back(uid); }
    std::int32_t Length() const { return static_cast<std::int32_t>(uids_.size()); }
    UID At(std::int32_t i) const { return uids_.at(static_cast<std::size_t>(i)); }
    IDataBase* GetDataBase() const { return db_; }
    void Clear() { uids_.clear(); }

private:
    IDataBase* db_;
    std::vector<UID> uids_;
};

// The database that holds a document, book or book content list; null for other objects.
HOSTSDK_API IDataBase* GetDataBase(const IPMUnknown* object);
