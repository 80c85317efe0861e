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

    explicit ZipEntryStream(unzFile archive) : m_archive(archive) {}
    ~ZipEntryStream();

    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // UNZ_OK, or an error: also for an encrypted entry without a password, an unknown
    // encryption or method, and a password that the encryption header rejects.
    int Open(const unz_file_info64& info, const QByteArray& password);
    // Bytes read (at most `size`), 0 at the end, negative on an error.
    int Read(char* buffer, unsigned size);
    // UNZ_OK, or an error such as UNZ_CRCERROR when the whole entry was read and its
    // CRC-32 or size does not match.
    int Close();

private:
    int ReadDecrypted(char* buffer, unsigned size);
    int FillInput();

    unzFile m_archive;
    bool m_open = false;
    bool m_decrypting = false;

    // Decryption state.
    TraditionalZipCipher m_cipher{""};
    int m_method = 0;
    z_stream m_inflate{};
    bool m_inflateReady = false;
    bool m_inputEnd = false;
    bool m_streamEnd = false;
    quint64 m_expectedSize = 0;
    quint64 m_produced = 0;
    uLong m_expectedCrc = 0;
    uLong m_crc = 0;
    unsigned char m_input[16384];
    unsigned m_inputPos = 0;
    unsigned m_inputSize = 0;
};

}  // namespace Morvale
