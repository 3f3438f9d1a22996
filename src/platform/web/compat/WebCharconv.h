#pragma once
// Floating-point std::to_chars for the browser build, whose libc++ 13 has it for
// integers only: the shortest "%g" text that reads back as the same value, as the
// standard one gives for the numbers the game prints. Included before every file.

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[32];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, std::size_t(n));
    return {first + n, errc()};
}
}  // namespace std
#endif
