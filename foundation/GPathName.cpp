#include "GPathName.h"

#include "platform/Paths.h"

namespace {

bool IsSeparator(char16_t c) { return c == platform::kPathSeparator; }

}  // namespace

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
    if (native_.IsEmpty()) return GPathName(name);
    GString joined = native_;
    if (!IsSeparator(joined.Units().back())) joined.Append(platform::kPathSeparator);
    return GPathName(joined.Append(name));
}

GPathName GPathName::Parent() const {
    const std::u16string& s = native_.Units();
    std::size_t end = s.size();
    while (end > 1 && IsSeparator(s[end - 1])) --end;  // ignore trailing separators
    const std::size_t slash = s.find_last_of(platform::kPathSeparator, end - (end > 0 ? 1 : 0));
    if (end == 0 || slash == std::u16string::npos) return GPathName();
    if (slash == 0) return GPathName(GString(s.substr(0, 1)));  // the root
    return GPathName(GString(s.substr(0, slash)));
}

GString GPathName::LeafName() const {
    const std::u16string& s = native_.Units();
    std::size_t end = s.size();
    while (end > 1 && IsSeparator(s[end - 1])) --end;
    const std::size_t slash = s.find_last_of(platform::kPathSeparator, end == 0 ? 0 : end - 1);
    const std::size_t begin = slash == std::u16string::npos ? 0 : slash + 1;
    return GString(s.substr(begin, end - begin));
}
