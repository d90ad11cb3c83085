// The capture reader on any file: it never crashes, reads past nothing and
// ends. Its header either names signals or is refused; after it, the chosen
// signal's values come with times that never go back, and once a capture is
// refused nothing more comes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/capture/vcd_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    driver::capture::VcdReader reader(in);
    if (!reader.ReadHeader()) {
        if (reader.error().empty()) std::abort();
        return 0;
    }
    if (reader.signals().empty()) std::abort();
    // The first 1-bit signal, by its full name.
    std::string name;
    for (const auto& signal : reader.signals())
        if (signal.width == 1 && name.empty()) name = signal.name;
    if (name.empty() || !reader.Choose(name)) return 0;
    std::chrono::nanoseconds last{0};
    while (const auto value = reader.Next()) {
        if (value->at < last || value->at != reader.time()) std::abort();
        last = value->at;
    }
    if (reader.Next()) std::abort();  // the end, or a refusal, stays
    return 0;
}
