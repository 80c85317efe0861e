#pragma once

#include <memory>
#include <vector>

#include <QLibrary>
#include <QStringList>

#include "Runtime.h"

// Loads plug-in libraries: asks each its fixed questions, gives it an identifier, lets it
// register its implementations and reads its resources into the runtime.
namespace host::sdk {

class PlugIns {
public:
    // Loads every library (lib*.so, *.so) of the folder in name order. The runtime must be
    // installed (plug-ins register through the session). Answers a reason per library refused.
    QStringList LoadFolder(const QString& folder, Runtime& runtime);
    // Loads one library; false with the reason.
    bool Load(const QString& file, Runtime& runtime, QString* error);

private:
    // Libraries stay loaded for the life of the process: objects of theirs may outlive the host.
    std::vector<std::unique_ptr<QLibrary>> libraries_;
    PluginID nextId_ = 0x1000;
};

}  // namespace host::sdk
