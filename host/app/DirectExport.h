#pragma once

#include <QStringList>

// The host's own exports without any plug-in, through its SDK commands:
//   export-pdf DOC_OR_BOOK --joboptions FILE --out PDF [--range TEXT] [--spreads]
//   package DOC_OR_BOOK --out FOLDER
// Each answers 0 on success, 1 with a one-line reason on stderr, 2 for bad usage.
namespace host {

int RunExportPdf(const QStringList& arguments);
int RunPackage(const QStringList& arguments);

}  // namespace host
