/*
 * Registers the widget library's English strings with the string pool, under their fixed keys.
 */
#include "widgets/GQUIStrings.h"

#include <iterator>

#include "foundation/GStringPoolSupport.h"

namespace {

const GStringPoolEntry kEnglish[] = {
    {GQUIStrings::kPagesKey, "Pages"},
};

}  // namespace

void GQUIStrings::Register() {
    GStringPoolSupport::AddStringPoolData("enUS", "WinAnsiEncoding", kEnglish, std::size(kEnglish));
}
