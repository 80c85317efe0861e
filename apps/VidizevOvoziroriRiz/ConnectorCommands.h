#pragma once

#include <string>
#include <vector>

// `VidizevOvoziroriRiz connector ...`: registers, lists, changes and removes Connectors.
// Returns the program's exit code.
int RunConnectorCommand(const std::vector<std::string>& args);
