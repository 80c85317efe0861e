#pragma once

#include <cstdint>

#include "GPathName.h"

// Special path IDs: every folder the system uses is named by one of these.
enum GSpecialPathID : std::int32_t {
    kUserAppDataPath = -8,
    kSystemPath = -7,
    kLibraryFilePath = -6,
    kExecutableFilePath = -5,
    kUserPrefsPath = -4,
    kGlobalPrefsPath = -3,
    kTempPath = -2,
    kWindowsPath = -1,
    kCMapPath = 7,
    kResourcePath = 11,
    kFontMetricsPath = 21,
    kStringsPath = 22,
    kICCPath = 23,
    kMakerGlobalPrefsPath = 33,
    kMakerUserPrefsPath = 35,
    kPluginPrefsPath = 36,
    kXMLPath = 52,
    kMakerAppDataPath = 53,
    kArtworkPath = 54,
};

// The process-wide table of special paths. Used from one thread only.
class GFileSystemBase {
public:
    // The path of the ID, computing and storing its default on first use.
    // Throws 40010 for an ID without default that was never registered, 40072 when the
    // system can't give a shell folder (nothing is stored then).
    static GPathName GetSpecialPath(std::int32_t id);
    static void AddSpecialPath(std::int32_t id, const GPathName& path);
    static void RemoveSpecialPath(std::int32_t id);
    static void RemoveAllSpecialPaths();
    // Computes and stores the ID's default; an ID without a default stores nothing.
    static void SetSpecialPathToDefault(std::int32_t id);

    // Creates a new folder with a unique five-character name (template "XXXXX") inside
    // `parent`, atomically and readable by the user only. Throws 2450 on failure.
    static GPathName CreateUniqueFolder(const GPathName& parent);
};
