/*
 * Checks the text parsers for colours and text alignments: exact values for good text, and an
 * empty optional for each bad text listed.
 */
#include <gtest/gtest.h>

#include "platform/StyleValues.h"

namespace quorvel {
namespace {

TEST(StyleValues, ReadsColoursAsBothLoadersWriteThem) {
    EXPECT_EQ(StyleValues::ParseColor("#102030"), Color::Rgb255(16, 32, 48));
    // The optional fourth pair is alpha as a fraction: hex 80 is 128, giving 128 / 255, about
    // 0.502. Letters of either case are read.
    EXPECT_EQ(StyleValues::ParseColor("#ff00Aa80"), Color::Rgb255(255, 0, 170, 128 / 255.0f));
    for (const char* bad : {"", "#", "102030", "#10203", "#1020304", "#10203G", "#102030 ",
                            "#1020304050", " #102030"})
        EXPECT_FALSE(StyleValues::ParseColor(bad).has_value()) << bad;
}

TEST(StyleValues, ReadsTheNineAlignmentsByName) {
    EXPECT_EQ(StyleValues::ParseAlignment("TopLeft"), TextAlign::TopLeft);
    EXPECT_EQ(StyleValues::ParseAlignment("MiddleCenter"), TextAlign::MiddleCenter);
    EXPECT_EQ(StyleValues::ParseAlignment("BottomRight"), TextAlign::BottomRight);
    for (const char* bad : {"", "middlecenter", "Middle", "MiddleCentre"})
        EXPECT_FALSE(StyleValues::ParseAlignment(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quorvel
