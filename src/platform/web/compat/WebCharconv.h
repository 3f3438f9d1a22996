#pragma once
// Floating-point std::to_chars for the browser build, whose libc++ 13 has it for
// integers only. Included before every file of the browser build; the native tests
// check it against the standard library's.

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace chuchu::web {
// The text std::to_chars(first, last, value) gives: the shorter of the shortest "%e"
// and the shortest "%f" texts that read back as the same value, fixed on a tie.
inline std::to_chars_result shortestFloat(char* first, char* last, float value) {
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
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, std::size_t(n));
    return {first + n, std::errc()};
}
}  // namespace chuchu::web

#ifdef __EMSCRIPTEN__
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return chuchu::web::shortestFloat(first, last, value);
}
}  // namespace std
#endif
#endif
