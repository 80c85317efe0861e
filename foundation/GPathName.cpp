/*
 * Implements path operations as text work on the native string, leaving encoding, separator and
 * root rules to the platform layer.
 */
#include "GPathName.h"

#include "GException.h"
#include "platform/Paths.h"

namespace {

bool IsSeparator(char16_t c) { return c == platform::kPathSeparator; }

}  // namespace

GPathName GPathName::FromUtf8(std::string_view nativeUtf8) { return GPathName(platform::PathFromBytes(nativeUtf8)); }

std::string GPathName::ToUtf8() const { return platform::PathToBytes(native_); }

GPathName GPathName::FromCrossPlatform(const GString& crossPlatform) {
    GPathName path;
    path.SetCrossPlatformString(crossPlatform);
    return path;
}

GString GPathName::GetCrossPlatformString() const { return platform::CrossPlatformFromNative(native_); }

void GPathName::SetCrossPlatformString(const GString& crossPlatform) {
    native_ = platform::NativeFromCrossPlatform(crossPlatform);
}

GPathName GPathName::Child(const GString& name) const {
    // An empty path yields the name alone. Otherwise a separator is added only when the path does
    // not already end in one.
    if (native_.IsEmpty()) return GPathName(name);
    GString joined = native_;
    if (!IsSeparator(joined.Units().back())) joined.Append(platform::kPathSeparator);
    return GPathName(joined.Append(name));
}

// With "/" as separator, "/a/b/" gives "/a" and "/a" gives "/". A path with no separator, such as
// "a", and the empty path both give the empty path.
GPathName GPathName::Parent() const {
    const std::u16string& s = native_.Units();
    std::size_t end = s.size();
    while (end > 1 && IsSeparator(s[end - 1])) --end;  // ignore trailing separators
    const std::size_t slash = s.find_last_of(platform::kPathSeparator, end - (end > 0 ? 1 : 0));
    if (end == 0 || slash == std::u16string::npos) return GPathName();
    // Inside the root (a drive or a share) the parent is the root itself.
    const std::size_t root = platform::RootLength(native_);
    if (slash < root && root < end) return GPathName(GString(s.substr(0, root)));
    if (slash == 0) return GPathName(GString(s.substr(0, 1)));  // the root
    return GPathName(GString(s.substr(0, slash)));
}

GString GPathName::LeafName() const {
    const std::u16string& s = native_.Units();
    std::size_t end = s.size();
    while (end > 1 && IsSeparator(s[end - 1])) --end;
    // end stays at least 1, so "/" yields the empty leaf and "/a/b/" yields "b".
    const std::size_t slash = s.find_last_of(platform::kPathSeparator, end == 0 ? 0 : end - 1);
    const std::size_t begin = slash == std::u16string::npos ? 0 : slash + 1;
    return GString(s.substr(begin, end - begin));
}

std::vector<GString> GPathName::Components() const {
    std::vector<GString> parts;
    const std::u16string& s = native_.Units();
    // Skipping the root keeps it out of the list. ".." is kept, while empty parts and "." are
    // dropped, so "/a//./b" gives a and b.
    std::size_t begin = platform::RootLength(native_);
    while (begin < s.size()) {
        std::size_t end = s.find(platform::kPathSeparator, begin);
        if (end == std::u16string::npos) end = s.size();
        const std::u16string part = s.substr(begin, end - begin);
        if (!part.empty() && part != u".") parts.emplace_back(part);
        begin = end + 1;
    }
    return parts;
}

std::vector<GString> GPathName::GetRelativePathFrom(const GPathName& base) const {
    const std::size_t root = platform::RootLength(native_);
    // Both paths must have a nonzero root of the same length and the same text; otherwise 40010 is
    // thrown.
    if (root == 0 || platform::RootLength(base.native_) != root ||
        !platform::SamePathComponent(GString(native_.Units().substr(0, root)), GString(base.native_.Units().substr(0, root)))) {
        throw GSimpleException(kErrFileNotFound);
    }
    const std::vector<GString> from = base.Components();
    const std::vector<GString> to = Components();
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && platform::SamePathComponent(from[common], to[common])) ++common;
    // One ".." for each base component past the common prefix, then the rest of this path. Base
    // components a, b, c and own components a, x give .., .., x.
    std::vector<GString> relative(from.size() - common, GString(u".."));
    relative.insert(relative.end(), to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
    return relative;
}
