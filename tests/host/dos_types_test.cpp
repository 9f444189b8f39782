/*
 * Checks that calendar times survive packing into 32-bit DOS stamps, and that host times and sizes
 * outside the DOS range are clamped to its ends. The host-time tests run in a fixture that sets
 * the process-wide TZ to UTC and puts it back afterwards, since expected values are local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "host/dos_types.h"

namespace {
TEST(PackedTime, LayoutAndRoundTrip) {
    const DateTime t{1994, 1, 5, 13, 4, 8};
    const uint32_t packed = PackTime(t);
    // The year is stored as an offset from 1980, so 1994 becomes 14, and the 8 seconds below
    // become 4.
    EXPECT_EQ(packed >> 16, (14u << 9) | (1u << 5) | 5u);
    EXPECT_EQ(packed & 0xFFFF, (13u << 11) | (4u << 5) | 4u);
    EXPECT_EQ(UnpackTime(packed), t);
    for (const DateTime& d :
         {DateTime{1980, 1, 1, 0, 0, 0}, DateTime{2107, 12, 31, 23, 59, 58}, DateTime{2003, 12, 24, 9, 30, 0}})
        EXPECT_EQ(UnpackTime(PackTime(d)), d);
    EXPECT_EQ(UnpackTime(PackTime({2000, 2, 29, 12, 0, 59})).Sec, 58);  // seconds are stored halved
}

class HostTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) Saved = tz;
        // Had tells an unset TZ from an empty one, which Saved alone cannot.
        Had = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (Had)
            setenv("TZ", Saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string Saved;
    bool Had = false;
};

TEST_F(HostTime, PacksLocalTimeAndClampsToTheDosRange) {
    EXPECT_EQ(UnpackTime(PackHostTime(757'775'048)), (DateTime{1994, 1, 5, 13, 4, 8}));  // 1994-01-05 13:04:08 UTC
    EXPECT_EQ(UnpackTime(PackHostTime(0)), (DateTime{1980, 1, 1, 0, 0, 0}));
    EXPECT_EQ(UnpackTime(PackHostTime(-5'000'000'000LL)), (DateTime{1980, 1, 1, 0, 0, 0}));
    EXPECT_EQ(UnpackTime(PackHostTime(7'258'118'400LL)), (DateTime{2107, 12, 31, 23, 59, 58}));  // 2200-01-01
    // In range, but 59 seconds halve to 29 and come back as 58.
    EXPECT_EQ(UnpackTime(PackHostTime(4'354'819'199LL)), (DateTime{2107, 12, 31, 23, 59, 58}));  // 2107-12-31 23:59:59
}

TEST(HostSize, ClampsToTheLargestDosSize) {
    EXPECT_EQ(ClampHostSize(0), 0u);
    EXPECT_EQ(ClampHostSize(2147483647u), 2147483647u);
    EXPECT_EQ(ClampHostSize(2147483648u), 2147483647u);
    EXPECT_EQ(ClampHostSize(1ull << 40), 2147483647u);
}
}  // namespace
