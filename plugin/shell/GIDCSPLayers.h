#pragma once

#include <string>
#include <vector>

#include "foundation/GPathName.h"

// The plug-in's layers. Constructing starts them in this order: foundation; the string
// folder as special path 22; special path 36 (made when missing); "DovanixPlugins.pref" there
// as the owned user preference module in UTF-16; the shared-memory layer; the UI layer with the
// strings layer (foundation, Razuvad Edirovedi link, tool layer with its left-over files
// clean-up, translations, message table) and the user-message service; the handlers that put
// the host into a modal state around every modal loop. Destroying stops them in reverse.
// Every layer counts its starts: only the first start works and only the last stop undoes it,
// so a second object in the process starts nothing again. Used on the main thread.
class GIDCSPLayers {
public:
    GIDCSPLayers();
    ~GIDCSPLayers();
    GIDCSPLayers(const GIDCSPLayers&) = delete;
    GIDCSPLayers& operator=(const GIDCSPLayers&) = delete;

    // The plug-in library's own file, which the library's entry keeps; the string folder is
    // the folder holding it followed by "Resources/Strings".
    static void SetPlugInFile(const GPathName& file);
    static GPathName GetStringFolder();
    // "DovanixPlugins.pref" in special path 36.
    static GPathName GetPreferenceFile();

    // What the layers did in this process, in order ("start foundation", "stop tool layer", ...).
    static const std::vector<std::string>& History();
    static void ClearHistory();
    // Modal states of the host begun by the handlers and not yet ended (0 or 1).
    static int OpenModalStates();
};
