#pragma once

#include <cstdint>

#include "prefs/GPrefModule.h"

// The plug-in settings of one export (group "PluginSettings" of its settings module), read
// and written with their stored encodings. Booleans are "true"/"false" (only exactly "true"
// reads true), choices are key words, lengths are points as decimal text.
class PluginSettingsView {
public:
    static const GBuffer kGroup;  // "PluginSettings"

    enum BleedChoice : std::int32_t { kBleedNotSet = 0, kBleedValueSet = 1, kBleedUseDocSettingsSet = 2 };
    // 0.125 pt, 0.25 pt and 0.50 pt.
    enum MarkWeight : std::int32_t { kMarkWeight0125 = 0, kMarkWeight025 = 1, kMarkWeight050 = 2 };

    // Over a settings store that outlives the view; not owned.
    explicit PluginSettingsView(GSettingsInterface* settings) : settings_(settings) {}
    GSettingsInterface* GetSettings() const { return settings_; }

    // The Connector lets the user adjust these settings.
    bool GetUserSettings() const { return GetBool("UserSettings"); }
    void SetUserSettings(bool on) { SetBool("UserSettings", on); }
    bool GetIncludeFilePackage() const { return GetBool("IncludeFilePackage"); }
    void SetIncludeFilePackage(bool on) { SetBool("IncludeFilePackage", on); }

    // Any text but the two other key words (missing included) reads kBleedNotSet.
    std::int32_t GetBleedChoice() const;
    // A choice other than 1 or 2 is written "BleedNotSet".
    void SetBleedChoice(std::int32_t choice);
    double GetBleedTopValue() const { return GetReal("BleedTopValue"); }
    void SetBleedTopValue(double points) { SetReal("BleedTopValue", points); }
    double GetBleedBottomValue() const { return GetReal("BleedBottomValue"); }
    void SetBleedBottomValue(double points) { SetReal("BleedBottomValue", points); }
    double GetBleedInsideValue() const { return GetReal("BleedInsideValue"); }
    void SetBleedInsideValue(double points) { SetReal("BleedInsideValue", points); }
    double GetBleedOutsideValue() const { return GetReal("BleedOutsideValue"); }
    void SetBleedOutsideValue(double points) { SetReal("BleedOutsideValue", points); }
    bool GetBleedSlugArea() const { return GetBool("BleedSlugArea"); }
    void SetBleedSlugArea(bool on) { SetBool("BleedSlugArea", on); }
    bool GetPrintSpreads() const { return GetBool("PrintSpreads"); }
    void SetPrintSpreads(bool on) { SetBool("PrintSpreads", on); }

    // All printer's marks, then the single marks.
    bool GetPrinterMarks() const { return GetBool("PrinterMarks"); }
    void SetPrinterMarks(bool on) { SetBool("PrinterMarks", on); }
    bool GetTrim() const { return GetBool("Trim"); }  // crop marks
    void SetTrim(bool on) { SetBool("Trim", on); }
    bool GetBleed() const { return GetBool("Bleed"); }  // bleed marks
    void SetBleed(bool on) { SetBool("Bleed", on); }
    bool GetPrinterRegistration() const { return GetBool("PrinterRegistration"); }
    void SetPrinterRegistration(bool on) { SetBool("PrinterRegistration", on); }
    bool GetColorBars() const { return GetBool("ColorBars"); }
    void SetColorBars(bool on) { SetBool("ColorBars", on); }
    bool GetPageInfo() const { return GetBool("PageInfo"); }
    void SetPageInfo(bool on) { SetBool("PageInfo", on); }

    // Any text but the two other key words (missing included) reads kMarkWeight025.
    std::int32_t GetMarkWeight() const;
    // A weight other than 0 or 2 is written "MarkWeight025".
    void SetMarkWeight(std::int32_t weight);
    double GetMarkOffset() const { return GetReal("MarkOffset"); }
    void SetMarkOffset(double points) { SetReal("MarkOffset", points); }

    // A length as stored: "%f" without trailing zeros or point, beyond the double range clamped.
    static GString RealToText(double value);

private:
    bool GetBool(const char* key) const;
    void SetBool(const char* key, bool on);
    double GetReal(const char* key) const;
    void SetReal(const char* key, double value);
    // The stored text as UTF-8 bytes, for comparing key words.
    std::string GetUtf8(const char* key) const;

    GSettingsInterface* settings_;
};
