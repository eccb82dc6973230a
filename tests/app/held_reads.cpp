// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by the real-window test, so that a read takes as long as the test
// needs and no less, on a fast machine as on a busy one: every read(2) of the file named by
// HELD_READS_FILE waits while the file named by HELD_READS_FLAG exists. The test removes the
// flag once it has seen what a long read shows; the read then goes on as ever.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Read = ssize_t (*)(int, void*, size_t);

bool IsTheHeldFile(int fd, const char* held) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 && std::strncmp(target, held, static_cast<std::size_t>(length)) == 0 &&
           held[length] == '\0';
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    const char* held = std::getenv("HELD_READS_FILE");
    const char* flag = std::getenv("HELD_READS_FLAG");
    if (held != nullptr && flag != nullptr && IsTheHeldFile(fd, held)) {
        while (::access(flag, F_OK) == 0) {
            ::usleep(10000);
        }
    }
    return real(fd, buffer, size);
}
