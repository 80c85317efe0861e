/*
 * Keeps one lazily created pool of language to key to text; Find answers a pointer into those maps
 * or null, and GetString tries the current language, then English, then answers the empty text.
 */
#include "GStringPool.h"

#include <map>

namespace {

// A function-local static, so the Pool's member initializer can use it whatever the order of
// static initialization.
const GString& English() {
    static const GString language = GString::FromAscii("enUS");
    return language;
}

struct Pool {
    GString language = English();
    std::map<GString, std::map<GStringKey, GString>> texts;  // language to key to text

    const GString* Find(const GString& lang, GStringKey key) const {
        const auto l = texts.find(lang);
        if (l == texts.end()) return nullptr;
        const auto t = l->second.find(key);
        return t == l->second.end() ? nullptr : &t->second;
    }
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

GString GStringPool::GetString(GStringKey key) {
    const Pool& pool = ThePool();
    if (const GString* text = pool.Find(pool.language, key)) return *text;
    if (const GString* text = pool.Find(English(), key)) return *text;
    return GString();
}

// Searches every language, so a key known only in frFR answers true even while GetString under
// deDE answers empty.
bool GStringPool::HasString(GStringKey key) {
    for (const auto& language : ThePool().texts) {
        if (language.second.count(key)) return true;
    }
    return false;
}

void GStringPool::SetLanguage(const GString& language) { ThePool().language = language; }

const GString& GStringPool::GetLanguage() { return ThePool().language; }

void GStringPool::AddString(const GString& language, GStringKey key, const GString& text) {
    ThePool().texts[language][key] = text;
}

void GStringPool::Clear() {
    ThePool().texts.clear();
    ThePool().language = English();
}
