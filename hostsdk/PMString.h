#pragma once

#include <string>
#include <string_view>

#include "PMTypes.h"

// Text crossing into the host: UTF-16, with a mark that tells the host whether to look the
// text up in its own translations. The plug-in translates its texts itself and marks them
// not to be translated.
class PMString {
public:
    enum Translate { kTranslate, kNoTranslate };

    PMString() = default;
    explicit PMString(std::u16string units, Translate translate = kNoTranslate)
        : units_(std::move(units)), translate_(translate) {}
    // From ASCII or UTF-8 text (for literals such as menu areas).
    HOSTSDK_API static PMString FromUtf8(std::string_view utf8, Translate translate = kNoTranslate);

    const std::u16string& Units() const { return units_; }
    HOSTSDK_API std::string ToUtf8() const;
    bool IsEmpty() const { return units_.empty(); }

    bool IsTranslatable() const { return translate_ == kTranslate; }
    void SetTranslatable(bool translatable) { translate_ = translatable ? kTranslate : kNoTranslate; }

    friend bool operator==(const PMString& a, const PMString& b) { return a.units_ == b.units_; }
    friend bool operator!=(const PMString& a, const PMString& b) { return a.units_ != b.units_; }

private:
    std::u16string units_;
    Translate translate_ = kTranslate;  // the host's default for a string it is given
};

// A file or folder as the host names it: the system's native path text.
class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::u16string nativePath) : path_(std::move(nativePath)) {}

    const std::u16string& GetNativePath() const { return path_; }
    bool IsEmpty() const { return path_.empty(); }

    friend bool operator==(const IDFile& a, const IDFile& b) { return a.path_ == b.path_; }

private:
    std::u16string path_;
};

namespace FileUtils {
// The file's path as text.
HOSTSDK_API PMString SysFileToPMString(const IDFile& file);
}  // namespace FileUtils
