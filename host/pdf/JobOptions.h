#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "PdfExportSettings.h"

// Job options files (PDF presets): PostScript dictionaries such as
// `<< /CompatibilityLevel 1.4 ... >> setdistillerparams << ... >> setpagedevice`.
namespace host {

// One PostScript value of a job options file.
struct PsValue {
    enum class Type { Null, Boolean, Number, Name, String, Array, Dictionary, Executable };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    // Name (without the slash), executable name, or string bytes (escapes and hex decoded).
    QByteArray text;
    std::vector<PsValue> array;
    // Dictionary entries in file order; a repeated key keeps both.
    std::vector<std::pair<QByteArray, PsValue>> dictionary;
};

// A parsed file: its top-level dictionaries in order, each with the operator after it (may be empty).
struct JobOptions {
    struct Section {
        PsValue dictionary;
        QByteArray op;
    };
    std::vector<Section> sections;
};

// Bounds that keep a parse small whatever the text holds; real presets are a few kilobytes with
// some hundred values. The text in bytes, the nesting of arrays and dictionaries, the values of
// the whole text (keys included), and one string's bytes once decoded.
struct JobOptionsLimits {
    static constexpr int kMaxBytes = 1 << 20;
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxValues = 1 << 16;
    static constexpr int kMaxStringBytes = 1 << 16;
};

// Parses the whole syntax (a UTF-8 byte order mark is skipped; UTF-16 and binary text are refused): comments, names, numbers (radix too), booleans, null, strings with
// escapes, hex strings, arrays, procedures and nested dictionaries. False with the reason for text
// that is not one or more dictionaries, each optionally followed by operator names, and for text
// beyond JobOptionsLimits.
bool ParseJobOptions(const QByteArray& text, JobOptions& options, QString* error);
// Applies the known keys of the top level and of the namespaces (Adobe) (Common), (Adobe)
// (CreativeSuite) and (Adobe) (InDesign), any version, listed in /OtherNamespaces; other
// namespaces may use the same names for other things and are ignored. Where a key stands more
// than once, the layout program's namespace wins over the creative suite's, which wins over the
// common one and the top level; within one rank the later one; /AsReaderSpreads over
// /ExportSpreads. /BleedOffset is [top left bottom right], left the inside of a facing page.
// Unknown keys are ignored. False with the reason for a known key of the wrong type or an
// unusable value; `settings` then stays as it was.
bool ApplyJobOptions(const JobOptions& options, PdfExportSettings& settings, QString* error);
// Keys of the honoured places above that would change the PDF but are not applied (PDF/X, colour
// conversion, image downsampling and compression, font embedding), as "/Name", in file order.
QStringList UnappliedJobOptionKeys(const JobOptions& options);
// Reads and parses a file; false with "FILE: reason" (or the read's reason).
bool ReadJobOptionsFile(const QString& path, JobOptions& options, QString* error);
// Reads, parses and applies a file. False with the reason when it is missing, not a regular
// file, larger than JobOptionsLimits::kMaxBytes, unreadable or wrong; `settings` then stays as it was.
bool ReadJobOptions(const QString& path, PdfExportSettings& settings, QString* error);

}  // namespace host
