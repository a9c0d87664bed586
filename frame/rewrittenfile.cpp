/*
 * Opening and closing share one flag: the open sets it when a byte of old content stays, and
 * cutKeptByte reads and clears it, so a second call does nothing. Outside Linux the flag stays
 * false and fopen does the emptying.
 */
#include "frame/rewrittenfile.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace karvo {

std::FILE* openRewrittenFile(const std::string& name, bool& firstByteKept) {
    firstByteKept = false;
#if defined(__linux__)
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT, 0666);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    bool ok = ::fstat(descriptor, &status) == 0;
    // Only a regular file is cut (a device or a pipe is written as it is).
    if (ok && S_ISREG(status.st_mode) && status.st_size > 0) {
        ok = status.st_size == 1 || ::ftruncate(descriptor, 1) == 0;
        firstByteKept = ok;
    }
    std::FILE* handle = ok ? ::fdopen(descriptor, "wb") : nullptr;
    if (handle == nullptr) {
        ::close(descriptor);
        firstByteKept = false;
    }
    return handle;
#else
    return std::fopen(name.c_str(), "wb");
#endif
}

bool cutKeptByte(std::FILE* handle, bool& firstByteKept) {
    if (!firstByteKept) return true;
    firstByteKept = false;
#if defined(__linux__)
    // The stream position counts bytes still in the stdio buffer, so non-zero means the old byte
    // is covered once they are flushed.
    return std::ftell(handle) != 0 || ::ftruncate(::fileno(handle), 0) == 0;
#else
    (void)handle;
    return true;
#endif
}

}  // namespace karvo
