#pragma once

#include <string>
#include <vector>

#include "foundation/GString.h"

namespace platform {

// The system's own text for an error number, in UTF-8; empty when it has none.
std::string SystemErrorText(int systemError);

// The logon name of the user who runs the process, from the user database.
GString LogonName();

// The value of an environment variable in UTF-8; empty when unset.
std::string GetEnvironment(const char* name);

// Sets (or, with an empty value, removes) an environment variable of this process.
void SetEnvironment(const char* name, const std::string& value);

}  // namespace platform

namespace platform {

// The program's arguments after its name, in UTF-8. On POSIX systems that is argv; Windows
// hands main its arguments in the ANSI code page, so there they come from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
