// A stand-in automation library: records what the program hands to its entry.
#include <cstdint>
#include <cstring>

namespace {
std::uint32_t calls = 0;
std::uint32_t lastSize = 0;
unsigned char lastData[64];
}  // namespace

extern "C" {

void RegisterAutomation(std::uint32_t size, const void* data) {
    ++calls;
    lastSize = size;
    std::memcpy(lastData, data, size < sizeof lastData ? size : sizeof lastData);
}

std::uint32_t ProbeCalls() { return calls; }
std::uint32_t ProbeLastSize() { return lastSize; }
const unsigned char* ProbeLastData() { return lastData; }
}
