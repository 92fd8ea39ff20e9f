// SPDX-License-Identifier: MIT
// The exit statuses both programs end with.
#pragma once

inline constexpr int kRunComplete = 0;
inline constexpr int kReportNotWritten = 1; // not opened or not written completely; not drawn
inline constexpr int kInputEnded = 2;       // the offset or angle was never given
inline constexpr int kLayoutWarning = 3;    // complete, but a WARNING: it cannot be machined
inline constexpr int kUsageError = 64;      // the command line is wrong (EX_USAGE)
