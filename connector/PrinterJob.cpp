/*
 * Checks a printer job for completeness and converts it to and from dictionary text through the
 * preferences text format, using the keys below.
 */
#include "PrinterJob.h"

#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"

namespace {

const GBuffer kUserName("UserName");
const GBuffer kJobPath("JobPath");
const GBuffer kPrinterName("PrinterName");
const GBuffer kPortName("PortName");
const GBuffer kCopyCount("CopyCount");
const GBuffer kPrinterID("PrinterID");

}  // namespace

bool PrinterJob::IsValid() const {
    // A CopyCount of 0, the default, makes a job invalid.
    return !UserName.IsEmpty() && !JobPath.IsEmpty() && !PrinterName.IsEmpty() && !PortName.IsEmpty() && CopyCount >= 1;
}

GString PrinterJob::ToText() const {
    const GDict dict{
        {kUserName, UserName},   {kJobPath, JobPath.GetNativeString()},
        {kPrinterName, PrinterName}, {kPortName, PortName},
        {kCopyCount, GPreferences::Int32ToText(CopyCount)}, {kPrinterID, PrinterID},
    };
    return GPrefTextFormat::DictBlockToText(dict);
}

PrinterJob PrinterJob::FromText(const GString& text) {
    GDict dict;
    GPrefTextFormat::TextToDictBlock(text, dict);
    // A key absent from the text gives an empty string, so text with no keys yields a job whose
    // strings and path are empty.
    const auto field = [&](const GBuffer& key) {
        const auto it = dict.find(key);
        return it == dict.end() ? GString() : it->second;
    };
    PrinterJob job;
    job.UserName = field(kUserName);
    job.JobPath = GPathName(field(kJobPath));
    job.PrinterName = field(kPrinterName);
    job.PortName = field(kPortName);
    // The count travels as text, written by Int32ToText and read back by TextToInt32.
    job.CopyCount = GPreferences::TextToInt32(field(kCopyCount));
    job.PrinterID = field(kPrinterID);
    return job;
}
