/*
 * Builds an entry's stored bytes in memory and hands them to minizip in raw mode. The data is
 * deflated or copied in after room for the encryption header. With a password, the header is made
 * and everything after it is encrypted. The CRC-32 and plain size of the original data go to the
 * raw close. Every check that can refuse the entry runs before it is opened in the archive.
 */
#include "zip/ZipEntryWriter.h"

#include <random>
#include <vector>

#include "zip/TraditionalZipCipher.h"

namespace Morvale {

namespace {

int Deflate(std::string_view data, int level, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    int rc = deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) return rc;
    const std::size_t start = out.size();
    // deflateBound leaves room for all output, so one Z_FINISH call must end the stream; a Z_OK
    // there means room ran out and becomes Z_BUF_ERROR.
    out.resize(start + deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(out.size() - start);
    rc = deflate(&stream, Z_FINISH);
    out.resize(start + stream.total_out);
    deflateEnd(&stream);
    return rc == Z_STREAM_END ? Z_OK : (rc == Z_OK ? Z_BUF_ERROR : rc);
}

}  // namespace

int WriteZipEntry(zipFile zip, const std::string& name, std::string_view data,
                  std::string_view password, const ZipEntryOptions& options) {
    if (options.method != Z_DEFLATED && options.method != 0) return ZIP_PARAMERROR;
    // crc32 and deflate take the length as a uInt, so larger data is refused.
    if (data.size() > 0xffffffffu) return ZIP_PARAMERROR;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                            static_cast<uInt>(data.size()));

    std::vector<std::uint8_t> body;
    const bool encrypted = !password.empty();
    // The header bytes are reserved up front so the deflated data lands after them, ready for
    // MakeHeader to fill.
    if (encrypted) body.resize(TraditionalZipCipher::kHeaderSize);
    if (options.method == Z_DEFLATED) {
        const int rc = Deflate(data, options.level, body);
        if (rc != Z_OK) return rc;
    } else {
        body.insert(body.end(), data.begin(), data.end());
    }
    if (encrypted) {
        TraditionalZipCipher cipher(password);
        std::uint8_t random[TraditionalZipCipher::kHeaderSize - 1];
        // headerRandom must be exactly one byte shorter than the header, or empty. Any other
        // length is refused before the archive is touched.
        if (options.headerRandom.size() == sizeof random) {
            for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<std::uint8_t>(options.headerRandom[i]);
        } else if (options.headerRandom.empty()) {
            std::random_device device;
            for (auto& b : random) b = static_cast<std::uint8_t>(device());
        } else {
            return ZIP_PARAMERROR;
        }
        // Sizes and CRC go into the local header (flag bit 3 stays clear), so the CRC checks.
        cipher.MakeHeader(random, TraditionalZipCipher::CheckByte(crc, options.dosDateTime, 0),
                          body.data());
        cipher.Encrypt(body.data() + TraditionalZipCipher::kHeaderSize,
                       body.size() - TraditionalZipCipher::kHeaderSize);
    }

    zip_fileinfo info{};
    info.dosDate = options.dosDateTime;
    info.external_fa = options.externalAttributes;
    const uLong versionMadeBy = (3u << 8) | 20;  // Unix, so that tools read the mode bits
    // Raw mode writes body unchanged and no password is passed, as it is encrypted already. The
    // flag base sets bit 0 for an encrypted entry, and zip64 is requested once body reaches
    // 0xffffffff bytes.
    int rc = zipOpenNewFileInZip4_64(
        zip, name.c_str(), &info, options.extraLocal.empty() ? nullptr : options.extraLocal.data(),
        static_cast<uInt>(options.extraLocal.size()),
        options.extraGlobal.empty() ? nullptr : options.extraGlobal.data(),
        static_cast<uInt>(options.extraGlobal.size()), nullptr, options.method, options.level,
        /*raw=*/1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, /*password=*/nullptr, 0, versionMadeBy,
        encrypted ? 1 : 0, body.size() >= 0xffffffffu ? 1 : 0);
    if (rc != ZIP_OK) return rc;
    if (!body.empty()) rc = zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size()));
    // Closed even after a failed write, returning the first failure. The raw close needs the plain
    // size and CRC, which minizip never saw.
    const int closeRc = zipCloseFileInZipRaw64(zip, data.size(), crc);
    return rc != ZIP_OK ? rc : closeRc;
}

}  // namespace Morvale
