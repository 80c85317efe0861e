/*
 * Collects parameters for a pool text and substitutes them into "%1".."%9" when the text is read,
 * resolving keys only at that point.
 */
#include "GLngString.h"

GLngString& GLngString::AddStringID(GStringKey key) {
    parameters_.push_back({key, GString(), true});
    return *this;
}

GLngString& GLngString::AddString(const GString& text) {
    parameters_.push_back({0, text, false});
    return *this;
}

GString GLngString::GetReadableString() const {
    const std::u16string frame = GStringPool::GetString(key_).Units();
    std::u16string out;
    out.reserve(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const char16_t next = i + 1 < frame.size() ? frame[i + 1] : u'\0';
        // "%n" maps to parameter n-1: the frame "Copy %1 to %2" with one parameter "a" gives "Copy
        // a to %2". A "%0" or a lone "%" is copied unchanged.
        if (frame[i] == u'%' && next >= u'1' && next <= u'9') {
            const std::size_t n = static_cast<std::size_t>(next - u'1');
            if (n < parameters_.size()) {
                const Parameter& p = parameters_[n];
                // One pass: a parameter's own "%1" is not replaced again.
                out += p.isKey ? (p.key ? GStringPool::GetString(p.key).Units() : std::u16string()) : p.text.Units();
                // Skips the digit just consumed.
                ++i;
                continue;
            }
        }
        out += frame[i];
    }
    return GString(std::move(out));
}
