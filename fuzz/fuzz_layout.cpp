// SPDX-License-Identifier: MIT
// Any layout record, NaN, infinities and negative spoke counts included: both
// solutions must end and their report must be of bounded size.
#include <cstdint>

#include "layout/report_writer.h"
#include "layout/solution.h"
#include "fuzz_input.h"

// Two sections of at most 32767 inner and 65534 outer settings, each line
// short unless a value is near the double range.
constexpr std::size_t kMostReportBytes = 64u << 20;

namespace {

void count_bytes(void* total, const char*, std::size_t length) {
    *static_cast<std::size_t*>(total) += length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    FlywheelLayout layout;
    take_bytes(in, &layout, sizeof layout);
    std::size_t length = 0;
    ReportSink sink{&length, count_bytes};
    write_report(sink, solve_layout(layout));
    if (length > kMostReportBytes) __builtin_trap();
    return 0;
}
