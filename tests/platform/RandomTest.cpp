/*
 * Pins down the contract of Random: integer ranges leave out the top, float ranges stay within
 * both ends even when reversed, extreme ranges do not overflow, and a seed fixes the sequence.
 * Every generator here has a fixed seed, so the statistical bounds do not vary between runs.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace quorvel {
namespace {

TEST(RandomTest, IntegerRangesExcludeTheTopAndReachEveryValue) {
    Random random(42);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 10000; ++i) {
        int value = random.Range(-3, 7);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 7);
        // Adding 3 maps -3..6 to indices 0..9. The assertions above leave the test before a bad
        // value could index outside the vector.
        ++counts[value + 3];
    }
    // Roughly uniform: each of ten values near 1000.
    for (int count : counts) EXPECT_GT(count, 800);
}

TEST(RandomTest, EmptyOrReversedIntegerRangesGiveTheMinimum) {
    Random random(7);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(9, 3), 9);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Range(4, 5), 4);
}

TEST(RandomTest, TheWidestIntegerRangeDoesNotOverflow) {
    Random random(3);
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span from kMin to kMax is 2^32 - 1, too large for an int, so it has to be computed
        // in a wider or unsigned type.
        int value = random.Range(kMin, kMax);
        ASSERT_LT(value, kMax);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangesStayWithinBothBounds) {
    Random random(11);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        float value = random.Range(0.25f, 0.75f);
        ASSERT_GE(value, 0.25f);
        ASSERT_LE(value, 0.75f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.26f);
    EXPECT_GT(high, 0.74f);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 100; ++i) {
        float reversed = random.Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
        // The difference of these bounds overflows a float to infinity, so a plain min + t * (max
        // - min) would fail the check below.
        float extreme =
            random.Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        ASSERT_TRUE(std::isfinite(extreme));
        float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

TEST(RandomTest, ASeedReplaysTheSameSequence) {
    Random a(2024), b(1);
    // b starts from another seed, so this call must replace its whole state for the sequences to
    // agree.
    b.Seed(2024);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
        ASSERT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    }
    Random c(2025);
    std::set<int> fromA, fromC;
    for (int i = 0; i < 20; ++i) {
        fromA.insert(a.Range(0, 1000000));
        fromC.insert(c.Range(0, 1000000));
    }
    EXPECT_NE(fromA, fromC);
}

}  // namespace
}  // namespace quorvel
