// The table of a zone's offsets gives the packed local time the C library gives, second
// for second at every change of offset, in zones of every kind of rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "host/detail/local_time.h"
#include "host/dos_types.h"

namespace {

class LocalTimeTable : public ::testing::Test {
protected:
    void SetUp() override {
        const char* Tz = std::getenv("TZ");
        Had = Tz != nullptr;
        if (Had) Saved = Tz;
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

int64_t LibraryOffset(int64_t T) {
    const time_t When = time_t(T);
    struct tm Tm {};
    localtime_r(&When, &Tm);
    return Tm.tm_gmtoff;
}

TEST_F(LocalTimeTable, GivesTheLibrarysTimeInEveryKindOfZone) {
    // Half-hour offsets and changes, changes twice a year and suspended for a month,
    // rules that changed over the years, a zone that counts leap seconds, none.
    const char* Zones[] = {"UTC",          "Europe/Berlin",      "America/St_Johns",  "Australia/Lord_Howe",
                           "Asia/Kolkata", "Africa/Casablanca",  "America/Sao_Paulo", "Asia/Tehran",
                           "Pacific/Apia", "right/Europe/Berlin"};
    int Tried = 0;
    for (const char* Zone : Zones) {
        if (std::string(Zone) != "UTC" && !std::filesystem::exists(std::string("/usr/share/zoneinfo/") + Zone))
            continue;
        ++Tried;
        setenv("TZ", Zone, 1);
        tzset();
        const TLocalTimeTable Table;
        // Every hour of some years, every second of the hour of each change.
        for (int Year : {1981, 1996, 2011, 2025, 2038, 2100}) {
            const int64_t From = (int64_t(Year) - 1970) * 31'556'952, To = From + 31'556'952;
            int64_t Before = LibraryOffset(From);
            for (int64_t T = From; T < To; T += 3600) {
                const int64_t Now = LibraryOffset(T + 3600);
                const int64_t Step = Now == Before ? 3600 : 1;
                for (int64_t S = T; S < T + 3600; S += Step)
                    ASSERT_EQ(Table.PackedTime(S), PackHostTime(S)) << Zone << " at " << S;
                Before = Now;
            }
        }
        // Anywhere, and at the ends of what may be packed.
        std::mt19937_64 Random(7);
        std::uniform_int_distribution<int64_t> Any(200'000'000, 4'500'000'000);
        for (int I = 0; I < 20'000; ++I) {
            const int64_t S = Any(Random);
            ASSERT_EQ(Table.PackedTime(S), PackHostTime(S)) << Zone << " at " << S;
        }
        for (int64_t S : {-5'000'000'000LL, 0LL, 315'532'799LL, 315'532'800LL, 315'619'200LL, 4'354'819'199LL,
                          4'354'905'600LL, 7'258'118'400LL})
            EXPECT_EQ(Table.PackedTime(S), PackHostTime(S)) << Zone << " at " << S;
    }
    EXPECT_GE(Tried, 1);
}

}  // namespace
