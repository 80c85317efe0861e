#pragma once

#include <string>
#include <vector>

#include "GString.h"

// A file system path. The native form is what the system's calls take; the cross-platform
// form uses "/" everywhere and is what preference files store. On POSIX systems both are
// the same text.
class GPathName {
public:
    GPathName() = default;
    explicit GPathName(GString native) : native_(std::move(native)) {}

    // From the native path's bytes: UTF-8, and on POSIX systems any other bytes too, kept so
    // that ToUtf8 gives them back unchanged.
    static GPathName FromUtf8(std::string_view nativeUtf8);
    static GPathName FromCrossPlatform(const GString& crossPlatform);

    const GString& GetNativeString() const { return native_; }
    GString GetCrossPlatformString() const;
    void SetCrossPlatformString(const GString& crossPlatform);
    // The native path's bytes, for the system's calls.
    std::string ToUtf8() const;

    bool IsEmpty() const { return native_.IsEmpty(); }

    // The child `name` of this folder.
    GPathName Child(const GString& name) const;
    GPathName Child(std::string_view nameUtf8) const { return Child(FromUtf8(nameUtf8).native_); }
    // The folder that holds this path; empty when there is none.
    GPathName Parent() const;
    // The last component.
    GString LeafName() const;
    // The components, without empty ones and ".".
    std::vector<GString> Components() const;
    // This path relative to `base`, as components ("x/y" below it, "../z" beside it).
    // Throws 40010 when the two can't be related (one is relative, or another volume).
    std::vector<GString> GetRelativePathFrom(const GPathName& base) const;

    friend bool operator==(const GPathName& a, const GPathName& b) { return a.native_ == b.native_; }
    friend bool operator!=(const GPathName& a, const GPathName& b) { return a.native_ != b.native_; }

private:
    GString native_;
};
