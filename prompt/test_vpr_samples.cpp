// SPDX-License-Identifier: MIT
// The million display samples on this build: their bytes must give the
// digest of the exact reference's (checked natively against MPFR), so that
// a platform whose C library or long double differs shows the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console_capture.h"
#include "display_sample.h"
#include "vpr.h"

namespace {

// The displays are written a hundred thousand at a time to a memory stream.
constexpr std::int64_t kSamplesAtATime = 100000;

TEST(DisplaySamples, SameBytesAsTheExactReference) {
    SampleRandom r{kDisplaySeed};
    std::uint64_t digest = kDigestStart;
    std::string first_shown;
    for (std::int64_t start = 0; start < kDisplaySamples; start += kSamplesAtATime) {
        Capture cap;
        for (std::int64_t i = start; i < start + kSamplesAtATime && i < kDisplaySamples; ++i) {
            const DisplaySample s = display_sample(r, i);
            const float f = static_cast<float>(s.value);
            vpr_to(cap.out, "", s.is_float ? static_cast<const void*>(&f) : &s.value,
                   s.conversion);
            std::fputc('\n', cap.out);
        }
        const std::string text = cap.text();
        if (first_shown.empty()) first_shown = text.substr(0, text.find('\n'));
        digest_bytes(digest, text);
    }
    EXPECT_EQ(digest, kDisplayDigest) << std::hex << "this build's digest is 0x" << digest
                                      << ", its first display " << first_shown;
}

} // namespace
