#pragma once

#include <cstddef>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IActionManager;

// Where the user is working now; preferences are asked for in it.
class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kActiveContextIID;
};

// The running host. It also answers the application (kApplicationIID) and the object model
// (kObjectModelIID).
class ISession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSessionIID;
    // Not referenced: lives as long as the session.
    virtual IActiveContext* GetActiveContext() const = 0;
};

// The application: its menus and its open books.
class IApplication : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kApplicationIID;
    // The action manager, referenced; null when the host has none.
    virtual IActionManager* QueryActionManager() const = 0;
    virtual std::int32_t GetOpenBookCount() const = 0;
    // The active book (a host object that answers kBookIID), not referenced; null when none.
    virtual IPMUnknown* GetActiveBook() const = 0;
};

// Implementations that plug-ins register, and the objects the host makes of its classes.
class IObjectModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kObjectModelIID;

    // Makes the implementation on the host object `boss`; the answer is the interface that
    // the host's class description names for it. Not referenced: the boss owns it.
    using CreateFunction = IPMUnknown* (*)(IPMUnknown* boss);
    using DestroyFunction = void (*)(IPMUnknown* implementation);

    virtual void RegisterImplementation(ImplementationID id, CreateFunction create, DestroyFunction destroy,
                                        std::size_t size) = 0;
    // A new object of `classID` as interface `iid`, referenced; null when the class or the
    // interface is missing.
    virtual IPMUnknown* CreateInstance(ClassID classID, PMIID iid) = 0;
};

// A modal state of the host's own windows while a plug-in's modal window is open.
class IModalStateUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kModalStateUtilsIID;
    // Begins one and answers its token (never 0).
    virtual std::int32_t BeginModalState() = 0;
    // Ends the state that `token` names; an unknown token is ignored.
    virtual void EndModalState(std::int32_t token) = 0;
};

// The measurement unit the user chose.
class IUnitPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kUnitPrefsIID;
    // One of kPointsUnit .. kCentimetersUnit.
    virtual ClassID GetUnitClass() const = 0;
};
