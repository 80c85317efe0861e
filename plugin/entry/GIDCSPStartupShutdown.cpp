/*
 * Host startup hook that registers the plug-in's menu commands.
 */
#include "plugin/entry/GIDCSPStartupShutdown.h"

#include "plugin/actions/GIDCSPActionComponent.h"

void GIDCSPStartupShutdown::Startup() { GIDCSPActionComponent::RegisterMenus(); }
