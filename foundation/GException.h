#pragma once

#include <exception>
#include <string>

#include "GString.h"

// Codes of the foundation's message table.
enum GErrorCode : int {
    kErrFileNotFound = 40010,
    kErrShellFolder = 40072,
    kErrLockFile = 40092,
    kErrLockFileInUse = 40093,
    kErrIPCNotListening = 40150,
    kErrIPCBroadcastIncomplete = 40151,
    kErrIPCNotRunning = 40152,
    kErrIPCTooLarge = 40153,
    kErrIPCUnknownVersion = 40154,
    kErrIPCNoData = 40155,
    kErrShMemNoSpace = 40160,
    kErrShMemNoData = 40161,
    kErrShMemBadID = 40162,
    kErrShMemRead = 40163,
    kErrShMemWrite = 40164,
    kErrShMemOpen = 40165,
    kErrShMemCreate = 40166,
    kErrShMemMap = 40167,
    kErrShMemSize = 40168,
    kErrShMemInit = 40169,
    kErrShMemResize = 40170,
    kErrShMemTooMany = 40171,
    kErrMutexCreate = 40200,
    kErrMutexBadID = 40201,
    kErrMutexLock = 40202,
    kErrMutexUnlock = 40203,
    kErrMutexCommon = 40204,
    kErrPlatform = 2450,
};

// The English text of a code of the message table, or nullptr for an unknown code.
const char* GetFoundationMessage(int code);

class GException : public std::exception {
public:
    virtual int GetCode() const = 0;
    // The text a user would be shown.
    virtual GString GetText() const = 0;
    const char* what() const noexcept override { return what_.c_str(); }

protected:
    void SetWhat(std::string what) { what_ = std::move(what); }

private:
    std::string what_;
};

// A code of the message table; some errors add a detail (such as a path) that then is their text.
class GSimpleException : public GException {
public:
    explicit GSimpleException(int code, std::string detailUtf8 = {});
    int GetCode() const override { return code_; }
    GString GetText() const override;
    const std::string& GetDetail() const { return detail_; }

private:
    int code_;
    std::string detail_;
};

// A code with a text of its own; platform failures use code 2450 with the system's text.
class GCustomException : public GException {
public:
    GCustomException(int code, std::string textUtf8);
    int GetCode() const override { return code_; }
    GString GetText() const override { return GString::FromUtf8(text_); }

private:
    int code_;
    std::string text_;
};

// Code 2450 with the system's text for a system error number (the number itself when it has no text).
GCustomException GPlatformError(int systemError);
[[noreturn]] void ThrowPlatformError(int systemError);
