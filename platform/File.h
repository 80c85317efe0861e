#pragma once

#include <cstdint>
#include <optional>

#include "foundation/GBuffer.h"
#include "foundation/GDateTime.h"
#include "foundation/GPathName.h"

namespace platform {

// Whether anything is at the path; never throws.
bool FileExists(const GPathName& path) noexcept;
bool IsDirectory(const GPathName& path) noexcept;

// The time of the last change of a file's content, or nothing when it can't be had.
std::optional<GDateTime> GetModificationTime(const GPathName& path) noexcept;

// The most that ReadWholeFile reads: far above any settings file.
constexpr std::uint64_t kMaxWholeFileSize = std::uint64_t(64) << 20;

// The whole content of a regular file. Throws 40010 when it does not exist, and 2450 on
// other errors, among them anything that is not a regular file (a FIFO, a device, which
// are never waited for) and a file larger than kMaxWholeFileSize.
GBuffer ReadWholeFile(const GPathName& path);

// Replaces the file's content so that readers see either the old or the new content, never
// a part: the bytes go to a new file in the same folder, reach the disk, and that file is
// renamed over the old one. A symbolic link keeps pointing at the file, whose content is
// replaced. An existing file keeps its permissions; a new one is readable by the user only.
// Throws 2450, also for a read-only file and for anything that is not a regular file.
void ReplaceFile(const GPathName& path, const GBuffer& content);

// Creates the folder. Returns false when something already is at the path; throws 2450
// on other errors. With `parents`, missing parent folders are created first.
bool CreateFolder(const GPathName& path, bool parents = false);

// Creates the folder readable by the user only (mode 0700 where modes exist). Returns false
// when something already is at the path; throws 2450 on other errors.
bool CreatePrivateFolder(const GPathName& path);

// Makes the folder this user's own private one, never following a link: creates it (user
// only) when missing; an existing one must be a folder of this user, and loses any write
// access of others, who could otherwise plant links in it. False when it is a link, not a
// folder, or another user's (Windows checks only for a link); throws 2450 on other errors.
bool MakeOwnPrivateFolder(const GPathName& path);

// Creates an empty file, readable by the user only, in one step, so that it is this
// caller's alone. False when anything (a link too) is at the path; throws 2450 on other errors.
bool CreateNewFile(const GPathName& path);

// Makes `link` a symbolic link to `target`. Throws 2450.
void CreateSymbolicLink(const GPathName& target, const GPathName& link);

// Removes a file or an empty folder; false when that failed.
bool RemoveFile(const GPathName& path) noexcept;

}  // namespace platform
