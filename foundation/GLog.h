#pragma once

#include <exception>
#include <functional>
#include <string>

// Where the Qt-free layers report what they cannot hand to a caller: a failure they recover
// from, a step they give up. Reports reach nobody until a program installs a sink; the log
// interface (log/) plugs in there, and the command-line tools print them.

// The values match the log interface's severities.
enum class GLogLevel : int {
    kDebug = -1,   // expected on a busy machine (a peer that went away meanwhile)
    kWarning = 2,  // recovered from, but worth knowing
    kError = 3,    // something was lost or given up
};

// Gets each report's level and text, "where: what".
using GLogSink = std::function<void(GLogLevel level, const std::string& text)>;

// Installs the sink for the whole process; an empty one (the default) drops every report.
// Returns the sink it replaces.
GLogSink GSetLogSink(GLogSink sink);

// Hands "where: what" to the sink. Never throws: a sink that fails loses that report only.
void GLog(GLogLevel level, const char* where, const std::string& what) noexcept;

// "what (code N)" for an exception of the GException family, what() for any other: how a
// report names what a catch swallowed.
std::string GDescribe(const std::exception& e);
