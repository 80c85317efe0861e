/*
 * Reads and writes a job's plug-in settings as text entries of one preference group. It converts
 * booleans, key-word choices and decimal lengths to and from their stored form. Every accessor
 * uses the same store and group. Readers never fail: missing or unknown key words give the default
 * choice.
 */
#include "PluginSettingsView.h"

#include <cmath>
#include <charconv>
#include <limits>

#include "prefs/GPreferences.h"

const GBuffer PluginSettingsView::kGroup("PluginSettings");

// The comparison is exact: "True", "1" or a missing entry all read false.
bool PluginSettingsView::GetBool(const char* key) const { return settings_->Get(kGroup, key) == u"true"; }

void PluginSettingsView::SetBool(const char* key, bool on) {
    settings_->Set(kGroup, key, on ? GString(u"true") : GString(u"false"));
}

double PluginSettingsView::GetReal(const char* key) const { return GPreferences::TextToReal(settings_->Get(kGroup, key)); }

void PluginSettingsView::SetReal(const char* key, double value) { settings_->Set(kGroup, key, RealToText(value)); }

std::string PluginSettingsView::GetUtf8(const char* key) const { return settings_->Get(kGroup, key).ToUtf8(); }

std::int32_t PluginSettingsView::GetBleedChoice() const {
    const std::string text = GetUtf8("BleedChoice");
    if (text == "BleedValueSet") return kBleedValueSet;
    if (text == "BleedUseDocSettingsSet") return kBleedUseDocSettingsSet;
    return kBleedNotSet;
}

void PluginSettingsView::SetBleedChoice(std::int32_t choice) {
    const char* text = choice == kBleedValueSet             ? "BleedValueSet"
                       : choice == kBleedUseDocSettingsSet ? "BleedUseDocSettingsSet"
                                                            : "BleedNotSet";
    settings_->Set(kGroup, "BleedChoice", GString::FromAscii(text));
}

std::int32_t PluginSettingsView::GetMarkWeight() const {
    const std::string text = GetUtf8("MarkWeight");
    if (text == "MarkWeight0125") return kMarkWeight0125;
    if (text == "MarkWeight050") return kMarkWeight050;
    return kMarkWeight025;
}

void PluginSettingsView::SetMarkWeight(std::int32_t weight) {
    const char* text = weight == kMarkWeight0125 ? "MarkWeight0125" : weight == kMarkWeight050 ? "MarkWeight050" : "MarkWeight025";
    settings_->Set(kGroup, "MarkWeight", GString::FromAscii(text));
}

GString PluginSettingsView::RealToText(double value) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // Infinities are clamped to the largest finite double, e.g. +inf is stored as the maximum
    // double's digits.
    if (std::isinf(value)) value = value > 0 ? kMax : -kMax;
    // "%f" without the C library's locale: six decimals, '.' always.
    char text[400];  // the largest double has 309 digits before the point
    // Fixed with precision 6 prints the same digits as "%f", e.g. 1.5 gives "1.500000".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    std::string s(text, result.ptr);
    // Trailing zeros and then a bare point are dropped: "1.500000" becomes "1.5" and "3.000000"
    // becomes "3".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return GString::FromAscii(s);
}
