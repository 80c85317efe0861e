// The zip reader's Windows part: archives opened through the wide-character file calls
// (any path, not just what the ANSI code page can spell), and DOS names in the system's
// OEM code page.
#include "zip/ZipPlatform.h"

#include <cstdio>
#include <string>


namespace Morvale {
namespace {

voidpf ZCALLBACK OpenWide(voidpf, const void* path, int mode) {
    const wchar_t* how = L"rb";
    if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) && (mode & ZLIB_FILEFUNC_MODE_WRITE)) how = L"r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE) how = L"wb";
    return path ? _wfopen(static_cast<const wchar_t*>(path), how) : nullptr;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
    return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
    const __int64 at = _ftelli64(static_cast<FILE*>(stream));
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
    return _fseeki64(static_cast<FILE*>(stream), static_cast<__int64>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK Close(voidpf, voidpf stream) { return std::fclose(static_cast<FILE*>(stream)); }

int ZCALLBACK Error(voidpf, voidpf stream) { return std::ferror(static_cast<FILE*>(stream)); }

}  // namespace

unzFile OpenZipFile(const QString& nativePath) {
    zlib_filefunc64_def files{};
    files.zopen64_file = OpenWide;
    files.zread_file = Read;
    files.zwrite_file = Write;
    files.ztell64_file = Tell;
    files.zseek64_file = Seek;
    files.zclose_file = Close;
    files.zerror_file = Error;
    const std::wstring path = nativePath.toStdWString();
    return unzOpen2_64(path.c_str(), &files);
}

}  // namespace Morvale
