/*
 * Maps the foundation's error codes to English texts and builds the exception objects that carry
 * them. The table is searched linearly by code. Each exception composes its what() text once, in
 * its constructor, while GetText composes the user-facing text on each call.
 */
#include "GException.h"

#include "platform/System.h"

namespace {

// One row of the message table: a code and its fixed English text.
struct Message {
    int code;
    const char* text;
};

constexpr Message kMessages[] = {
    {kErrFileNotFound, "File or directory not found or incomplete path name"},
    {kErrShellFolder, "A Win32 Shell Error has occurred"},
    {kErrLockFile, "The lock file could not be opened"},
    {kErrLockFileInUse, "The lock file is in use and cannot be deleted"},
    {kErrIPCNotListening, "Target application was not listening"},
    {kErrIPCBroadcastIncomplete, "Not all listening applications have received the broadcast"},
    {kErrIPCNotRunning, "Target application was not running"},
    {kErrIPCTooLarge, "The message you tried to send was too large"},
    {kErrIPCUnknownVersion, "Unknown IPC version"},
    {kErrIPCNoData, "The message does not contain any data"},
    {kErrShMemNoSpace, "Not enough space left for the specified write operation"},
    {kErrShMemNoData, "Not enough data left to read an object of the specified type"},
    {kErrShMemBadID, "The specified shared memory identifier contains invalid characters"},
    {kErrShMemRead, "Unknown error while reading from the shared memory"},
    {kErrShMemWrite, "Unknown error while writing to the shared memory"},
    {kErrShMemOpen, "Could not open the specified shared memory"},
    {kErrShMemCreate, "Could not create the specified shared memory"},
    {kErrShMemMap, "Could not map the specified shared memory"},
    {kErrShMemSize, "The specified shared memory was already created with another file size"},
    {kErrShMemInit, "Could not initialize the shared memory layer"},
    {kErrShMemResize, "Could not resize the shared memory"},
    {kErrShMemTooMany, "Too many instances to the same shared memory object opened"},
    {kErrMutexCreate, "The specified mutex could not be created"},
    {kErrMutexBadID, "The specified mutex identifier contains invalid characters"},
    {kErrMutexLock, "Could not lock the mutex"},
    {kErrMutexUnlock, "Could not unlock the mutex"},
    {kErrMutexCommon, "Could not create the mutex (common resources lock)"},
};

}  // namespace

// Linear search; the first row with the code wins, and an unknown code gives nullptr.
const char* GetFoundationMessage(int code) {
    for (const Message& m : kMessages) {
        if (m.code == code) return m.text;
    }
    return nullptr;
}

// what() is the table text, or "Error N" for an unknown code, followed by ": detail" when there is
// one. Example: 40010 with detail "/tmp/x" gives "File or directory not found or incomplete path
// name: /tmp/x".
GSimpleException::GSimpleException(int code, std::string detailUtf8) : code_(code), detail_(std::move(detailUtf8)) {
    const char* text = GetFoundationMessage(code);
    std::string what = text ? text : "Error " + std::to_string(code);
    if (!detail_.empty()) what += ": " + detail_;
    SetWhat(std::move(what));
}

// A detail replaces the table text entirely, so 40010 with "/tmp/x" shows just "/tmp/x". With no
// detail, an unknown code 123 shows "123".
GString GSimpleException::GetText() const {
    if (!detail_.empty()) return GString::FromUtf8(detail_);
    const char* text = GetFoundationMessage(code_);
    return GString::FromUtf8(text ? text : std::to_string(code_));
}

GCustomException::GCustomException(int code, std::string textUtf8) : code_(code), text_(std::move(textUtf8)) {
    SetWhat(text_);
}

// An empty system text falls back to the number itself, so the exception always carries some text
// under code 2450.
GCustomException GPlatformError(int systemError) {
    std::string text = platform::SystemErrorText(systemError);
    if (text.empty()) text = std::to_string(systemError);
    return GCustomException(kErrPlatform, std::move(text));
}

// Throws the object GPlatformError builds, so callers catch it as GCustomException or GException.
void ThrowPlatformError(int systemError) { throw GPlatformError(systemError); }
