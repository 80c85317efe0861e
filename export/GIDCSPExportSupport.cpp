/*
 * Helpers shared by the document and book exports. They convert between the plug-in's strings and
 * paths and the host's, and copy a job's PDF settings onto host export preferences. They also
 * check for missing fonts, build output paths through GCPTExportPaths, and compose error text. The
 * functions keep no state of their own.
 */
#include "GIDCSPExportSupport.h"

#include "GCPTExportPaths.h"
#include "foundation/GLngString.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Packages.h"
#include "plugin/GIDCSPMessageKeys.h"

namespace GIDCSPExportSupport {

using namespace GIDCSPMessageKeys;

PMString ToPMString(const GString& text) { return PMString(text.Units(), PMString::kNoTranslate); }

GString FromPMString(const PMString& text) { return GString(text.Units()); }

IDFile ToIDFile(const GPathName& path) { return IDFile(path.GetNativeString().Units()); }

GString StripExtension(const GString& name) {
    const std::u16string& units = name.Units();
    const std::size_t dot = units.rfind(u'.');
    // A dot at index 0 counts as part of the name: ".profile" stays whole, while "a.b.c" gives
    // "a.b".
    return dot == std::u16string::npos || dot == 0 ? name : GString(units.substr(0, dot));
}

bool ApplyPDFSettings(const GCPTSaveAsProperties& job, IPDFExportPrefs* prefs, GStringKey& code) {
    if (!prefs) {
        code = kUnableToRetrievePDFExportPrefs;
        return false;
    }
    if (prefs->ReadJobOptions(ToIDFile(job.GetJobOptionsPath())) != kSuccess) {
        code = kUnableToReadJobOptions;
        return false;
    }
    const PluginSettingsView& settings = job.GetPluginSettingsView();
    // Only the two set choices touch bleed; kBleedNotSet leaves the bleed read from the job
    // options.
    switch (settings.GetBleedChoice()) {
        case PluginSettingsView::kBleedValueSet:
            prefs->SetUseDocumentBleed(false);
            prefs->SetBleed(settings.GetBleedTopValue(), settings.GetBleedBottomValue(), settings.GetBleedInsideValue(),
                            settings.GetBleedOutsideValue());
            break;
        case PluginSettingsView::kBleedUseDocSettingsSet:
            prefs->SetUseDocumentBleed(true);
            break;
        default:
            break;
    }
    // Each flag is applied only when on. A mark turned on by the job options therefore stays on
    // even when its plug-in setting is off.
    if (settings.GetBleedSlugArea()) prefs->SetIncludeSlug(true);
    if (settings.GetPrintSpreads()) prefs->SetExportSpreads(true);
    if (settings.GetTrim()) prefs->SetCropMarks(true);
    if (settings.GetBleed()) prefs->SetBleedMarks(true);
    if (settings.GetPrinterRegistration()) prefs->SetRegistrationMarks(true);
    if (settings.GetColorBars()) prefs->SetColorBars(true);
    if (settings.GetPageInfo()) prefs->SetPageInfo(true);
    // An offset of zero or less keeps the offset from the job options.
    if (settings.GetMarkOffset() > 0) prefs->SetMarksOffset(settings.GetMarkOffset());
    const std::int32_t weight = settings.GetMarkWeight();
    // The weight is always written; the default reading kMarkWeight025 gives 0.25 pt.
    prefs->SetMarksWeight(weight == PluginSettingsView::kMarkWeight0125 ? 0.125
                          : weight == PluginSettingsView::kMarkWeight050 ? 0.5
                                                                          : 0.25);
    return true;
}

std::int32_t CheckFonts(const IDocument* document, GStringKey& code, GString& detail) {
    InterfacePtr<IUsedFontList> fonts(document);
    if (!fonts) {
        code = kCantRetrieveFonts;
        return 0;
    }
    fonts->Refresh();
    const std::int32_t missing = fonts->GetMissingFontCount();
    if (missing > 0) {
        code = missing == 1 ? kFontIsMissing : kFontsAreMissing;
        detail = GString(u"\n");
        // Numbered from 1: two missing fonts give "\n    1. A\n    2. B\n", with each name passed
        // through Printable.
        for (std::int32_t i = 0; i < missing; ++i) {
            detail += GString(u"    ") + GString::FromAscii(std::to_string(i + 1)) + GString(u". ") +
                      Printable(FromPMString(fonts->GetMissingFontName(i))) + GString(u"\n");
        }
    }
    return missing;
}

GPathName MakePDFPath(const GPathName& folder, const GString& name) {
    return GCPTExportPaths::ClaimChildFile(folder, GCPTExportPaths::FitName(name, GString(u".pdf")));
}

GPathName MakePackagePath(const GPathName& folder, const GString& name) {
    // The packager refuses an existing folder: its refusal is the claim.
    return GCPTExportPaths::FreeChildPath(folder, GCPTExportPaths::FitName(name, GString(u" Folder")));
}

GString StepErrorText(GStringKey code, const GString& detail) {
    // The step key's readable text fills the plug-in error string; the detail follows unchanged,
    // carrying its own leading new line.
    return GLngString(kPluginError).AddStringID(code).GetReadableString() + detail;
}

GString HostReason() {
    const GString reason = FromPMString(ErrorUtils::PMGetGlobalErrorString());
    // A non-empty reason gets a leading new line so it reads below the step's text; an empty one
    // adds nothing.
    return reason.IsEmpty() ? reason : GString(u"\n") + Printable(reason);
}

GString Printable(const GString& name) {
    std::u16string units = name.Units();
    for (char16_t& c : units) {
        // Codes below 0x20 other than new line map to U+2400 plus the code, e.g. a tab (0x09)
        // becomes U+2409; DEL (0x7F) becomes U+2421.
        if (c < 0x20 && c != u'\n') c = static_cast<char16_t>(0x2400 + c);
        if (c == 0x7F) c = 0x2421;
    }
    return GString(std::move(units));
}

void SetPackageOptions(IPackager* packager) {
    // On, on, on, off, off, off, on, off: fonts, graphics and their links, and an
    // interchange copy; no hyphenation limit, hidden content, report view or PDF.
    packager->SetCopyFonts(true);
    packager->SetCopyLinkedGraphics(true);
    packager->SetUpdateGraphicLinks(true);
    packager->SetUseDocumentHyphenationOnly(false);
    packager->SetIncludeHiddenContent(false);
    packager->SetViewReport(false);
    packager->SetIncludeInterchangeCopy(true);
    packager->SetIncludePDF(false);
}

}  // namespace GIDCSPExportSupport
