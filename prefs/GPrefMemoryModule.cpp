/*
 * A preference module kept only in memory. The constructor parses text into the dictionary and
 * into a saved copy. WriteDict updates the copy when dirty, and ReadDict restores it.
 */
#include "GPrefMemoryModule.h"

#include "GPrefTextFormat.h"

GPrefMemoryModule::GPrefMemoryModule(const GString& text) {
    std::u16string_view units = text.Units();
    // A leading byte-order mark is dropped before parsing.
    if (!units.empty() && units.front() == 0xFEFF) units.remove_prefix(1);
    GPrefTextFormat::ReadDocumentText(units, Dictionary());
    saved_ = GetDictionary();
}

void GPrefMemoryModule::GetPrefsData(GString& text) const {
    text = GPrefTextFormat::WriteDocumentText(GetDictionary());
}

void GPrefMemoryModule::ReadDict() {
    Dictionary() = saved_;
    SetDirty(false);
}

void GPrefMemoryModule::WriteDict() {
    if (!IsDirty()) return;
    saved_ = GetDictionary();
    SetDirty(false);
}
