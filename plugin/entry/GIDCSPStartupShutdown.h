#pragma once

#include "hostsdk/Actions.h"

// The plug-in's startup service: at the host's start it puts the Export to Connector
// commands into the File menu and the Book panel's menu. Its IPMUnknown operations are the
// host object's.
class GIDCSPStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    static constexpr ClassID kClass = 0x198C03;
    static constexpr ImplementationID kImplementation = 0x198C03;

    explicit GIDCSPStartupShutdown(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}
    // The menu registration of the action component.
    void Startup() override;
    // Nothing: the action component stops the plug-in's layers.
    void Shutdown() override {}
};
