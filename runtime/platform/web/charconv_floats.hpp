// Floating-point std::from_chars and std::to_chars for the browser toolchain, whose standard library
// declares only the integer forms. Included before every file of the browser build (never on the
// desktop), so the game parses and prints numbers through the same standard calls everywhere.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

namespace gf_charconv {

// The plain decimal form from_chars reads: an optional '-', then digits with an optional point and
// exponent, or inf/infinity/nan. No leading blanks, no '+', no hexadecimal prefix (strtod takes those).
inline bool plain_number_start(const char* first, const char* last) {
    if (first != last && *first == '-') ++first;
    if (first == last) return false;
    const char c = *first;
    if (c == '0' && last - first > 1 && (first[1] == 'x' || first[1] == 'X')) return false;
    return (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <class T>
from_chars_result parse(const char* first, const char* last, T& value) {
    if (!plain_number_start(first, last)) return {first, errc::invalid_argument};
    const string text(first, last);  // strtod needs an end mark
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0) return {first, errc::invalid_argument};
    const T narrowed = static_cast<T>(parsed);
    if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(parsed)))
        return {first + used, errc::result_out_of_range};
    value = narrowed;
    return {first + used, errc{}};
}

// The shortest %g form that reads back as the same value.
template <class T>
to_chars_result print(char* first, char* last, T value) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(strtod(buf, nullptr)) == value || std::isnan(value)) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc{}};
}

}  // namespace gf_charconv

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return gf_charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return gf_charconv::parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return gf_charconv::print(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return gf_charconv::print(first, last, value);
}

}  // namespace std
