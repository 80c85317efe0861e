/*
 * Test helpers for building zip archives and running shell commands. MakeArchive writes each entry
 * through minizip and the program's own entry writer, and fails the running test at the first
 * non-OK result. WriteZerosEntry produces a large deflated run of zeros, optionally encrypted,
 * feeding a fixed buffer chunk by chunk. The remaining helpers quote paths for the shell, redirect
 * command output and wrap the test-support file reads and writes.
 */
#include "ZipFixtures.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "zip/TraditionalZipCipher.h"

namespace zipfixtures {

// The ASSERT macros return from this void function at the first failure, so the entries after a
// failing one are not written.
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const Entry& entry : entries) {
        ASSERT_EQ(Morvale::WriteZipEntry(zip, entry.name, entry.data, entry.password, entry.options), ZIP_OK)
            << entry.name;
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The CRC is worked out over all the zeros before anything is written, because the encryption
// header's check byte and the final raw close both need it.
int WriteZerosEntry(zipFile zip, const std::string& name, std::uint64_t size, const std::string& password) {
    constexpr std::uint32_t kDosDateTime = 0x00210000;
    std::vector<unsigned char> zeros(1 << 20, 0);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::uint64_t left = size; left > 0;) {
        // The one 1 MiB buffer serves every chunk; for example, 2.5 MiB is taken as 1 MiB, 1 MiB,
        // then 0.5 MiB.
        const uInt n = uInt(std::min<std::uint64_t>(left, zeros.size()));
        crc = crc32(crc, zeros.data(), n);
        left -= n;
    }
    const bool encrypted = !password.empty();
    zip_fileinfo info{};
    info.dosDate = kDosDateTime;
    // With raw set and no password, minizip stores the bytes exactly as they are passed. flagBase
    // sets general-purpose bit 0 only for an encrypted entry, and this function does the deflating
    // and encrypting itself.
    int rc = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, /*raw=*/1,
                                     -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 20, encrypted ? 1 : 0, 0);
    if (rc != ZIP_OK) return rc;
    Morvale::TraditionalZipCipher cipher(password);
    // put encrypts in place before writing, so the cipher state runs over the header and then the
    // data in write order. An empty chunk writes nothing.
    const auto put = [&](unsigned char* data, unsigned n) {
        if (encrypted) cipher.Encrypt(data, n);
        return n == 0 ? ZIP_OK : zipWriteInFileInZip(zip, data, n);
    };
    if (encrypted) {
        // Fixed bytes keep the header the same on every run.
        const std::uint8_t random[Morvale::TraditionalZipCipher::kHeaderSize - 1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::uint8_t header[Morvale::TraditionalZipCipher::kHeaderSize];
        // The check byte takes the same DOS time as info.dosDate, so the two have to change
        // together.
        cipher.MakeHeader(random, Morvale::TraditionalZipCipher::CheckByte(crc, kDosDateTime, 0), header);
        if ((rc = zipWriteInFileInZip(zip, header, sizeof header)) != ZIP_OK) return rc;
    }
    z_stream stream{};
    if ((rc = deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)) != Z_OK) return rc;
    std::vector<unsigned char> out(1 << 16);
    std::uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        // New input is handed over only after deflate has used up the previous chunk.
        if (stream.avail_in == 0 && left > 0) {
            stream.next_in = zeros.data();
            stream.avail_in = uInt(std::min<std::uint64_t>(left, zeros.size()));
            left -= stream.avail_in;
        }
        // Once the last chunk is in, Z_FINISH is passed on every round until deflate reports
        // Z_STREAM_END, since the 64 KiB output buffer may take several rounds to drain.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        const int deflated = deflate(&stream, flush);
        if (deflated == Z_STREAM_ERROR) break;
        rc = put(out.data(), unsigned(out.size() - stream.avail_out));
        if (deflated == Z_STREAM_END) break;
    } while (rc == ZIP_OK);
    deflateEnd(&stream);
    // Because minizip never saw the plain data, the uncompressed size and CRC are given at close.
    // An earlier write error wins over the close result.
    const int closeRc = zipCloseFileInZipRaw64(zip, size, crc);
    return rc != ZIP_OK ? rc : closeRc;
}

std::string InTest(const std::string& name) { return mrvtest::TestFolder().ToUtf8() + "/" + name; }

// Wraps the text in single quotes for a POSIX shell, and each embedded quote becomes '\'' (close,
// escaped quote, reopen); for example, it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command itself is passed unquoted and only the redirect targets are quoted. An empty file
// name sends that stream to /dev/null, and the result is -1 when the shell did not exit normally.
int Shell(const std::string& command, const std::string& stdoutFile, const std::string& stderrFile) {
    std::string full = command;
    full += " >" + (stdoutFile.empty() ? std::string("/dev/null") : Quote(stdoutFile));
    full += " 2>" + (stderrFile.empty() ? std::string("/dev/null") : Quote(stderrFile));
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path) { return mrvtest::ReadFile(GPathName::FromUtf8(path)); }

void Write(const std::string& path, const std::string& bytes) {
    mrvtest::WriteFile(GPathName::FromUtf8(path), bytes);
}

}  // namespace zipfixtures
