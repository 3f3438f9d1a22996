// The browser build's stand-in for floating-point std::to_chars writes what the
// standard one writes (level times, speeds and other numbers the game shows).
#include "platform/web/compat/WebCharconv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string viaStandard(float v) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string viaStandIn(float v) {
    char text[64];
    const auto r = chuchu::web::shortestFloat(text, text + sizeof text, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(text, r.ptr);
}

TEST(WebCharconv, WritesWhatTheStandardOneWrites) {
    const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 100.0f, 150.0f, 160.0f, 1000.0f, 12.5f, 0.1f, 59.9f,
                            3.14159f, 1e-5f, 1.5e-7f, 1e30f, 123456.0f, 1.0f / 3.0f, 65536.0f,
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::min()};
    for (float v : values) EXPECT_EQ(viaStandIn(v), viaStandard(v)) << "value " << v;
    // Every value that a tenth of a second of a level's clock can give, up to 10 minutes.
    for (int tenths = 0; tenths <= 6000; ++tenths) {
        const float v = float(tenths) / 10.0f;
        ASSERT_EQ(viaStandIn(v), viaStandard(v)) << "value " << v;
    }
}

TEST(WebCharconv, RefusesTooSmallABuffer) {
    char text[3];
    const auto r = chuchu::web::shortestFloat(text, text + sizeof text, 12.5f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, text + sizeof text);
}

}  // namespace
