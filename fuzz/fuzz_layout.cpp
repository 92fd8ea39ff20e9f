// Any layout record, NaN, infinities and negative spoke counts included: both
// solutions must end and their report must be of bounded size.
#include <cstdint>
#include <cstdlib>

#include "flywheel.h"
#include "fuzz_input.h"

// Two sections of at most 32767 inner and 65534 outer settings, each line
// short unless a value is near the double range.
static constexpr std::size_t kMostReportBytes = 64u << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    FlywheelLayout layout;
    take_bytes(in, &layout, sizeof layout);
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* memory = open_memstream(&bytes, &length);
    TextFile report = text_attach(memory);
    solve_exact(layout);
    print_layout(report, layout);
    solve_nearest_integral(layout);
    print_layout(report, layout);
    text_close(report);
    std::free(bytes);
    if (length > kMostReportBytes) __builtin_trap();
    return 0;
}
