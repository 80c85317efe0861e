// Any bytes as a job options file. The reader must answer without crashing, and:
// - a failure says why, and leaves the settings exactly as they were;
// - what it reads stays within the bounds (text size, nesting, values, string bytes);
// - what it reads, written back as PostScript, reads as the same values again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/pdf/JobOptions.h"

namespace {

void Write(const host::PsValue& v, QByteArray& out) {
    using T = host::PsValue::Type;
    switch (v.type) {
    case T::Null: out += "null"; break;
    case T::Boolean: out += v.boolean ? "true" : "false"; break;
    case T::Number: {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v.number);
        out += text;
        break;
    }
    case T::Name: out += '/' + v.text; break;
    case T::Executable: out += v.text; break;
    case T::String: out += '<' + v.text.toHex() + '>'; break;
    case T::Array:
        out += '[';
        for (const host::PsValue& item : v.array) {
            Write(item, out);
            out += ' ';
        }
        out += ']';
        break;
    case T::Dictionary:
        out += "<<";
        for (const auto& [key, item] : v.dictionary) {
            out += '/' + key + ' ';
            Write(item, out);
            out += ' ';
        }
        out += ">>";
        break;
    }
}

bool Same(const host::PsValue& a, const host::PsValue& b) {
    if (a.type != b.type || a.boolean != b.boolean || a.text != b.text || a.array.size() != b.array.size() ||
        a.dictionary.size() != b.dictionary.size())
        return false;
    if (a.number != b.number && !(std::isnan(a.number) && std::isnan(b.number))) return false;
    for (size_t i = 0; i < a.array.size(); ++i)
        if (!Same(a.array[i], b.array[i])) return false;
    for (size_t i = 0; i < a.dictionary.size(); ++i)
        if (a.dictionary[i].first != b.dictionary[i].first || !Same(a.dictionary[i].second, b.dictionary[i].second)) return false;
    return true;
}

// Counts the values under `v` (keys too) and answers false past a bound.
bool WithinLimits(const host::PsValue& v, int depth, int& values) {
    using L = host::JobOptionsLimits;
    ++values;
    if (depth > L::kMaxDepth || values > L::kMaxValues || v.text.size() > L::kMaxStringBytes) return false;
    for (const host::PsValue& item : v.array)
        if (!WithinLimits(item, depth + 1, values)) return false;
    for (const auto& [key, item] : v.dictionary)
        if (++values > L::kMaxValues || !WithinLimits(item, depth + 1, values)) return false;
    return true;
}

bool SameSettings(const host::PdfExportSettings& a, const host::PdfExportSettings& b) {
    return a.pdfVersion == b.pdfVersion && a.useDocumentBleed == b.useDocumentBleed && a.bleed == b.bleed &&
           a.includeSlug == b.includeSlug && a.spreads == b.spreads && a.cropMarks == b.cropMarks &&
           a.bleedMarks == b.bleedMarks && a.registrationMarks == b.registrationMarks && a.colorBars == b.colorBars &&
           a.pageInfo == b.pageInfo && a.marksOffset == b.marksOffset && a.marksWeight == b.marksWeight;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    host::JobOptions options;
    QString error;
    if (!host::ParseJobOptions(text, options, &error)) {
        if (error.isEmpty() || !options.sections.empty()) std::abort();
        return 0;
    }
    if (options.sections.empty() || text.size() > host::JobOptionsLimits::kMaxBytes) std::abort();
    int values = 0;
    for (const host::JobOptions::Section& section : options.sections)
        if (!WithinLimits(section.dictionary, 0, values)) std::abort();

    host::PdfExportSettings settings;
    settings.marksOffset = 1.5;
    const host::PdfExportSettings before = settings;
    error.clear();
    if (!host::ApplyJobOptions(options, settings, &error) && (error.isEmpty() || !SameSettings(settings, before)))
        std::abort();

    const QStringList unapplied = host::UnappliedJobOptionKeys(options);
    for (const QString& key : unapplied)
        if (!key.startsWith(QLatin1Char('/')) || unapplied.count(key) != 1) std::abort();
    // A UTF-8 byte order mark changes nothing of the parse.
    host::JobOptions marked;
    if (!text.startsWith("\xEF\xBB\xBF") && text.size() + 3 <= host::JobOptionsLimits::kMaxBytes &&
        (!host::ParseJobOptions("\xEF\xBB\xBF" + text, marked, &error) || marked.sections.size() != options.sections.size()))
        std::abort();

    QByteArray again;
    for (const host::JobOptions::Section& section : options.sections) {
        Write(section.dictionary, again);
        again += ' ' + section.op + '\n';
    }
    host::JobOptions reread;
    if (!host::ParseJobOptions(again, reread, &error) || reread.sections.size() != options.sections.size()) std::abort();
    for (size_t i = 0; i < options.sections.size(); ++i)
        if (!Same(options.sections[i].dictionary, reread.sections[i].dictionary) || options.sections[i].op != reread.sections[i].op)
            std::abort();
    return 0;
}
