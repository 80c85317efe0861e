#pragma once

#include <cstdint>

#include "GCPTSaveAsProperties.h"
#include "foundation/GStringPool.h"
#include "hostsdk/Documents.h"
#include "hostsdk/PDFExport.h"
#include "hostsdk/Packages.h"

// What the document and book exports share: the PDF settings routine, the font check, the
// output path rules and the text of a failed step.
namespace GIDCSPExportSupport {

// Host text and files from ours, and back.
PMString ToPMString(const GString& text);
GString FromPMString(const PMString& text);
IDFile ToIDFile(const GPathName& path);
// A file name without its last extension ("Letter.lhd" gives "Letter").
GString StripExtension(const GString& name);

// Reads the job's job options into the preferences and applies the job's plug-in settings
// over them; the settings only ever turn options on. False with `code` set (no preferences,
// unreadable job options).
bool ApplyPDFSettings(const GCPTSaveAsProperties& job, IPDFExportPrefs* prefs, GStringKey& code);

// The number of the document's missing fonts, with `code` (one or more fonts missing) and
// the numbered list in `detail`. No font list: 0 with the code for that.
std::int32_t CheckFonts(const IDocument* document, GStringKey& code, GString& detail);

// `folder` followed by "NAME.pdf", claimed for this export, or one new unique folder deeper
// when that is taken. The name is cut to fit the file system. Throws what the folders throw.
GPathName MakePDFPath(const GPathName& folder, const GString& name);
// `folder` followed by "NAME Folder", or one new unique folder deeper when that exists. The
// name is cut to fit the file system. Throws what the folders throw.
GPathName MakePackagePath(const GPathName& folder, const GString& name);

// "Plug-in Error: " with the text of the code, followed by the detail.
GString StepErrorText(GStringKey code, const GString& detail);
// The host's reason for its last failure on a line of its own; empty when it gave none.
GString HostReason();
// A name as a message shows it: control characters as their visible pictures (U+2400 on),
// so that a NUL neither ends nor hides the rest.
GString Printable(const GString& name);

// Sets the eight package options in the host's order.
void SetPackageOptions(IPackager* packager);

}  // namespace GIDCSPExportSupport
