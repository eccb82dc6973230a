// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in automation library: records what the program hands to its entry, in memory for
// tests that load it themselves and, for tests that watch the program from outside, as a line
// "SIZE TEXT" in the file named by the environment variable AUTOMATION_PROBE_LOG.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::uint32_t calls = 0;
std::uint32_t lastSize = 0;
unsigned char lastData[64];

void AppendToLog(std::uint32_t size, const void* data) {
    const char* path = std::getenv("AUTOMATION_PROBE_LOG");
    if (path == nullptr) {
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%u %.*s\n", size, static_cast<int>(strnlen(bytes, size)), bytes);
        std::fclose(log);
    }
}
}  // namespace

extern "C" {

void RegisterAutomation(std::uint32_t size, const void* data) {
    ++calls;
    lastSize = size;
    std::memcpy(lastData, data, size < sizeof lastData ? size : sizeof lastData);
    AppendToLog(size, data);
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
