#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zip.h>
#include <zlib.h>

namespace Morvale {

struct ZipEntryOptions {
    std::string extraGlobal;                 // central-directory extra field
    std::string extraLocal;                  // local-header extra field
    std::uint32_t dosDateTime = 0x00210000;  // 1980-01-01 00:00
    std::uint32_t externalAttributes = 0;    // Unix mode bits go into the high 16 bits
    int method = Z_DEFLATED;                 // Z_DEFLATED or 0 (stored)
    int level = Z_DEFAULT_COMPRESSION;
    std::string headerRandom;                // 11 bytes for a reproducible encryption header;
                                             // fresh random bytes when empty
};

// Writes one entry into an archive opened with minizip's zipOpen64. The data is
// compressed here and handed to minizip in raw mode, so that a non-empty password
// can encrypt it with the traditional zip cipher (minizip itself is built without
// encryption): the entry then carries the 12-byte encryption header and general-purpose
// flag bit 0. Returns ZIP_OK, or the failing minizip or zlib code.
int WriteZipEntry(zipFile zip, const std::string& name, std::string_view data,
                  std::string_view password, const ZipEntryOptions& options = {});

}  // namespace Morvale
