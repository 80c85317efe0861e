/*
 * Hands out the decompressed bytes of the archive's current entry and checks them against the
 * entry's record. Open picks the path: minizip opens and decompresses plain entries. Encrypted
 * entries are read raw, their header is checked against the password, and they are decrypted in
 * FillInput and inflated in ReadDecrypted. Read adds each byte it returns to a running CRC-32 and
 * count, which Close compares with the record. Calls go Open, Read until 0, Close; the destructor
 * closes a stream left open.
 */
#include "zip/ZipEntryStream.h"

#include <cstring>

namespace Morvale {

namespace {

// General-purpose flag bits: bit 0 marks encryption, and bit 6 marks strong encryption, which this
// stream refuses.
constexpr uLong kFlagEncrypted = 0x1;
constexpr uLong kFlagStrongEncryption = 0x40;

}  // namespace

ZipEntryStream::~ZipEntryStream() {
    if (m_open) Close();
}

bool ZipEntryStream::IsSupportedMethod(const unz_file_info64& info) {
    return info.compression_method == 0 || info.compression_method == Z_DEFLATED;
}

int ZipEntryStream::Open(const unz_file_info64& info, const QByteArray& password) {
    if (m_open) return UNZ_PARAMERROR;
    // minizip would hand out any other method's compressed bytes as the content.
    if (!IsSupportedMethod(info)) return kUnsupportedMethod;
    // Reset on every Open, because one object can serve entry after entry once each is closed.
    m_expectedSize = info.uncompressed_size;
    m_expectedCrc = info.crc;
    m_produced = 0;
    m_crc = crc32(0L, Z_NULL, 0);
    m_atEnd = false;
    if (!(info.flag & kFlagEncrypted)) {
        // A password for a plain entry is not needed and is ignored.
        const int rc = unzOpenCurrentFile(m_archive);
        m_open = rc == UNZ_OK;
        m_decrypting = false;
        return rc;
    }
    if (password.isEmpty() || (info.flag & kFlagStrongEncryption)) return UNZ_PARAMERROR;

    int method = 0;
    int level = 0;
    // Raw mode yields the stored bytes, still encrypted and compressed; method tells whether they
    // must be inflated.
    int rc = unzOpenCurrentFile2(m_archive, &method, &level, /*raw=*/1);
    if (rc != UNZ_OK) return rc;
    m_open = true;
    m_decrypting = true;
    m_method = method;
    m_cipher = TraditionalZipCipher(std::string_view(password.constData(), size_t(password.size())));
    m_inputPos = m_inputSize = 0;
    m_inputEnd = m_streamEnd = false;

    std::uint8_t header[TraditionalZipCipher::kHeaderSize];
    const int got = unzReadCurrentFile(m_archive, header, sizeof header);
    const std::uint8_t check = TraditionalZipCipher::CheckByte(uint32_t(info.crc), uint32_t(info.dosDate), uint32_t(info.flag));
    if (got != int(sizeof header) || !m_cipher.CheckHeader(header, check)) {
        unzCloseCurrentFile(m_archive);
        m_open = false;
        // A negative read passes minizip's error on. A short header or a failed check both report
        // a wrong password.
        return got < 0 ? got : kBadPassword;
    }
    if (m_method == Z_DEFLATED) {
        m_inflate = z_stream{};
        // -MAX_WBITS selects raw deflate, the form zip stores, with no zlib header or trailer.
        if (inflateInit2(&m_inflate, -MAX_WBITS) != Z_OK) {
            unzCloseCurrentFile(m_archive);
            m_open = false;
            return UNZ_INTERNALERROR;
        }
        m_inflateReady = true;
    }
    return UNZ_OK;
}

int ZipEntryStream::Read(char* buffer, unsigned size) {
    if (!m_open) return UNZ_PARAMERROR;
    const int got = m_decrypting ? ReadDecrypted(buffer, size) : unzReadCurrentFile(m_archive, buffer, size);
    if (got > 0) {
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(buffer), uInt(got));
        m_produced += quint64(got);
    } else if (got == 0 && size > 0) {
        m_atEnd = true;
    }
    return got;
}

int ZipEntryStream::FillInput() {
    const int got = unzReadCurrentFile(m_archive, m_input, sizeof m_input);
    if (got < 0) return got;
    if (got == 0) m_inputEnd = true;
    // Each chunk is decrypted in place exactly once, in the order it was read.
    m_cipher.Decrypt(m_input, unsigned(got));
    m_inputPos = 0;
    m_inputSize = unsigned(got);
    return got;
}

int ZipEntryStream::ReadDecrypted(char* buffer, unsigned size) {
    // Never more than the entry claims, as minizip does for plain entries.
    const quint64 left = m_expectedSize - m_produced;
    if (quint64(size) > left) size = unsigned(left);
    if (size == 0 || m_streamEnd) return 0;

    unsigned done = 0;
    // Inflate can take input without producing output, so the loop refills and retries until a
    // byte comes out or the stream ends.
    while (done == 0) {
        if (m_inputPos == m_inputSize && !m_inputEnd) {
            const int rc = FillInput();
            if (rc < 0) return rc;
        }
        if (m_method != Z_DEFLATED) {
            if (m_inputPos == m_inputSize) {
                m_streamEnd = true;
                break;
            }
            done = qMin(size, m_inputSize - m_inputPos);
            std::memcpy(buffer, m_input + m_inputPos, done);
            m_inputPos += done;
            break;
        }
        m_inflate.next_in = m_input + m_inputPos;
        m_inflate.avail_in = m_inputSize - m_inputPos;
        m_inflate.next_out = reinterpret_cast<Bytef*>(buffer);
        m_inflate.avail_out = size;
        const int rc = inflate(&m_inflate, Z_NO_FLUSH);
        m_inputPos = m_inputSize - m_inflate.avail_in;
        done = size - m_inflate.avail_out;
        if (rc == Z_STREAM_END) {
            m_streamEnd = true;
            break;
        }
        if (rc == Z_BUF_ERROR && done == 0 && m_inputEnd) return Z_DATA_ERROR;  // truncated stream
        // Raw deflate has no dictionary, so a request for one means bad data.
        if (rc != Z_OK && rc != Z_BUF_ERROR) return rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
    }
    return int(done);
}

int ZipEntryStream::Close() {
    if (!m_open) return UNZ_PARAMERROR;
    // Cleared first, so a second Close returns UNZ_PARAMERROR.
    m_open = false;
    int rc = unzCloseCurrentFile(m_archive);
    if (m_inflateReady) {
        inflateEnd(&m_inflate);
        m_inflateReady = false;
    }
    // Compared once the whole entry was read, as "unzip -t" does: a reader that stops
    // early has nothing to compare.
    if (rc == UNZ_OK && m_atEnd && (m_produced != m_expectedSize || m_crc != m_expectedCrc)) rc = UNZ_CRCERROR;
    return rc;
}

}  // namespace Morvale
