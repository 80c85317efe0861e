/*
 * Loads plug-in libraries from a folder or one by one, keeps each accepted library loaded, and
 * feeds its classes and menus into the runtime.
 */
#include "PlugIns.h"

#include <QDir>
#include <QFileInfo>

namespace host::sdk {

QStringList PlugIns::LoadFolder(const QString& folder, Runtime& runtime) {
    QStringList problems;
    const QDir dir(folder);
    // Only regular files matching *.so are taken, sorted by name. One refused library does not
    // stop the rest.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        QString error;
        if (!Load(file.absoluteFilePath(), runtime, &error)) problems << file.fileName() + QStringLiteral(": ") + error;
    }
    return problems;
}

bool PlugIns::Load(const QString& file, Runtime& runtime, QString* error) {
    auto library = std::make_unique<QLibrary>(file);
    if (!library->load()) {
        *error = library->errorString();
        return false;
    }
    auto getPlugIn = reinterpret_cast<GetPlugInFunction>(library->resolve(kGetPlugInSymbol));
    IPlugIn* plugIn = getPlugIn ? getPlugIn() : nullptr;
    if (!plugIn) {
        *error = getPlugIn ? QStringLiteral("GetPlugIn answered no plug-in") : QStringLiteral("no GetPlugIn");
        library->unload();
        return false;
    }
    // The fixed questions, in their order.
    if (!plugIn->CanLoad()) {
        *error = QStringLiteral("the plug-in declines to load");
        return false;
    }
    plugIn->HasUI();
    plugIn->IsModelPlugIn();
    // NeedsStartup marks every class of this plug-in for Runtime::Startup. Identifiers count up
    // from 0x1000, one for each plug-in that gets this far.
    const bool startup = plugIn->NeedsStartup();
    plugIn->SetPluginID(nextId_++);
    plugIn->RegisterImplementations();
    const PlugInResources& resources = plugIn->GetResourceAccess().GetResources();
    for (std::size_t i = 0; i < resources.classCount; ++i) runtime.AddClass(resources.classes[i], startup);
    for (std::size_t i = 0; i < resources.menuCount; ++i) runtime.AddResourceMenu(resources.menus[i]);
    // A library is kept only after it is accepted.
    libraries_.push_back(std::move(library));
    return true;
}

}  // namespace host::sdk
