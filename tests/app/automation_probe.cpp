// A stand-in automation library: records what the program hands to its entry, in memory for
// tests that load it themselves and in "automation_calls.log" beside the library for tests
// that watch the program from outside.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::uint32_t calls = 0;
std::uint32_t lastSize = 0;
unsigned char lastData[64];

void AppendToLog(std::uint32_t size) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AppendToLog), &info) == 0 || info.dli_fname == nullptr) {
        return;
    }
    std::string path = info.dli_fname;
    path = path.substr(0, path.rfind('/') + 1) + "automation_calls.log";
    if (std::FILE* log = std::fopen(path.c_str(), "a")) {
        std::fprintf(log, "%u\n", size);
        std::fclose(log);
    }
}
}  // namespace

extern "C" {

void RegisterAutomation(std::uint32_t size, const void* data) {
    ++calls;
    lastSize = size;
    std::memcpy(lastData, data, size < sizeof lastData ? size : sizeof lastData);
    AppendToLog(size);
}

std::uint32_t ProbeCalls() {
    return calls;
}
std::uint32_t ProbeLastSize() {
    return lastSize;
}
const unsigned char* ProbeLastData() {
    return lastData;
}
}
