#pragma once

#include <vector>

#include "GStringPool.h"

// A text of the string pool with parameters: "%1" .. "%9" in the key's text are replaced by
// the parameters in the order they were added. The texts are looked up when read, so the
// current language counts.
class GLngString {
public:
    explicit GLngString(GStringKey key = 0) : key_(key) {}

    // Adds a parameter: the text of a key (0 or an unknown key gives the empty text).
    GLngString& AddStringID(GStringKey key);
    // Adds a parameter: a plain text.
    GLngString& AddString(const GString& text);

    // The key's text with its parameters in place. A "%n" without a parameter stays as it is.
    GString GetReadableString() const;

private:
    struct Parameter {
        GStringKey key;
        GString text;
        bool isKey;
    };
    GStringKey key_;
    std::vector<Parameter> parameters_;
};
