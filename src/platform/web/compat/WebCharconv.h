#pragma once
// Floating-point std::to_chars for the browser build, whose libc++ 13 has it for
// integers only: the shorter of the shortest "%e" and the shortest "%f" texts that
// read back as the same value (the fixed one on a tie), as the standard one gives
// for the numbers the game prints. Included before every file.

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    char scientific[32], fixed[64];
    int ns = 0, nf = 0;
    for (int digits = 0; digits <= 8; ++digits) {
        ns = std::snprintf(scientific, sizeof scientific, "%.*e", digits, double(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    for (int decimals = 0; decimals <= 50; ++decimals) {
        nf = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
        if (nf < 0 || nf >= int(sizeof fixed) || std::strtof(fixed, nullptr) == value) break;
    }
    const bool useFixed = nf > 0 && nf < int(sizeof fixed) && nf <= ns && std::strtof(fixed, nullptr) == value;
    const char* text = useFixed ? fixed : scientific;
    const int n = useFixed ? nf : ns;
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, std::size_t(n));
    return {first + n, errc()};
}
}  // namespace std
#endif
