#pragma once

#include <QByteArray>

#include <unzip.h>
#include <zlib.h>

#include "zip/TraditionalZipCipher.h"

namespace Morvale {

// Reads the decompressed bytes of an archive's current entry. Plain entries go through
// minizip; encrypted ones are read raw, decrypted with the traditional cipher and inflated
// here, because the system's minizip is built without decryption.
class ZipEntryStream {
public:
    // The encryption header rejected the password (newer minizip's UNZ_BADPASSWORD).
    static constexpr int kBadPassword = -106;
    // The entry is compressed with a method other than stored (0) and deflate (8).
    static constexpr int kUnsupportedMethod = -107;

    // Whether the entry's compression method can be read: stored or deflate.
    static bool IsSupportedMethod(const unz_file_info64& info);

    explicit ZipEntryStream(unzFile archive) : m_archive(archive) {}
    ~ZipEntryStream();

    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // UNZ_OK, or an error: kUnsupportedMethod, and also for an encrypted entry without a
    // password, an unknown encryption, and a password that the encryption header rejects.
    int Open(const unz_file_info64& info, const QByteArray& password);
    // Bytes read (at most `size`), 0 at the end, negative on an error.
    int Read(char* buffer, unsigned size);
    // UNZ_OK, or an error such as UNZ_CRCERROR when the whole entry was read and its
    // CRC-32 or size does not match the entry's record.
    int Close();

private:
    int ReadDecrypted(char* buffer, unsigned size);
    int FillInput();

    unzFile m_archive;
    bool m_open = false;
    bool m_decrypting = false;

    // What was read, checked against the record at the end: minizip itself compares the
    // CRC only when the declared size was reached, so a stream that ends early would pass.
    quint64 m_expectedSize = 0;
    quint64 m_produced = 0;
    uLong m_expectedCrc = 0;
    uLong m_crc = 0;
    bool m_atEnd = false;

    // Decryption state.
    TraditionalZipCipher m_cipher{""};
    int m_method = 0;
    z_stream m_inflate{};
    bool m_inflateReady = false;
    bool m_inputEnd = false;
    bool m_streamEnd = false;
    unsigned char m_input[16384];
    unsigned m_inputPos = 0;
    unsigned m_inputSize = 0;
};

}  // namespace Morvale
