// SPDX-License-Identifier: MIT
#include "clock.h"

#include <cstdlib>
#include <ctime>

std::string today_date() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        now = std::strtoll(epoch, nullptr, 10);
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}
