/*
 * Runs a table of values for one environment variable through SdlSetup::SafeAreaFromEnvironment
 * and checks the top and bottom it returns; malformed, negative or absent values are expected to
 * give 0 and 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/sdl/SdlSetup.h"

namespace quorvel {
namespace {

TEST(SdlSetupTest, SafeAreaComesFromTheEnvironmentWhenWellFormed) {
    struct Case {
        const char* value;  // null: unset
        float top, bottom;
    };
    const Case cases[] = {
        {nullptr, 0, 0},      {"", 0, 0},    {"132,102", 132, 102}, {" 40 , 20 ", 40, 20},
        {"12.5,0", 12.5f, 0}, {"132", 0, 0}, {"a,b", 0, 0},         {"-5,10", 0, 0},
        {"10,20,30", 0, 0},   {"10,", 0, 0},
    };
    const char* saved = std::getenv("QUORVEL_SAFE_AREA");
    // Copied before the loop because setenv and unsetenv may invalidate the text getenv returned;
    // after this line saved is only tested for null.
    std::string restore = saved ? saved : "";
    Log::SetQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("QUORVEL_SAFE_AREA", c.value, 1);
        else
            unsetenv("QUORVEL_SAFE_AREA");
        SafeArea area = SdlSetup::SafeAreaFromEnvironment();
        EXPECT_FLOAT_EQ(area.top, c.top);
        EXPECT_FLOAT_EQ(area.bottom, c.bottom);
    }
    Log::SetQuiet(false);
    if (saved)
        setenv("QUORVEL_SAFE_AREA", restore.c_str(), 1);
    else
        unsetenv("QUORVEL_SAFE_AREA");
}

}  // namespace
}  // namespace quorvel
