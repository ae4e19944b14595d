// The program's one random generator follows the clock that start-up seeds it with: the
// weather, the dice and the start city of a preset differ between runs begun at other times,
// and a run begun at the same time draws the same again. Drawing something aliased (each frame
// of a world that shows one) does not restart the sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "fake_clock.h"
#include "frontend/character_creation.h"
#include "graphics/weather.h"
#include "gump_screen.h"
#include "windows/dice_gump.h"

namespace random_seed_test {
namespace {

struct Draws {
    std::vector<int32_t> weather; // each rain drop's place and lifetime
    std::vector<int32_t> dice;
    std::vector<int32_t> cities;
};

class ClockSeed : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("random seed")); }
    void TearDown() override {
        StopWeather();
        CloseGumpScreen();
    }
    // What a run draws once start-up seeded the generator at the clock reading `tick`.
    Draws RunBegunAt(uint32_t tick) {
        m_Clock.Set(tick);
        CrtSrandFromClock();
        Draws draws;
        InitWeather();
        CAliasTable aliases;
        aliases.SetAlias(10, AliasEntry{{1, 2, 3}, 0});
        for (int i = 0; i < 6; ++i) {
            // As a frame that draws an aliased land tile would, between two drops.
            EXPECT_EQ(aliases.ResolveAlias(10, 0), 3);
            AddRainDrop();
        }
        for (const CObjectHandle<CWeatherParticleGump>& drop : g_WeatherParticles)
            if (drop) draws.weather.insert(draws.weather.end(), {drop->m_X, drop->m_Y, drop->m_Lifetime});
        StopWeather();
        CDiceGump dice(0, 0, 8);
        RollDice(&dice);
        draws.dice = dice.m_DieValues;
        for (int i = 0; i < 8; ++i)
            draws.cities.push_back(ChooseRandomStartCity());
        return draws;
    }
    CFakeClock m_Clock;
};

TEST_F(ClockSeed, RunsBegunAtOtherTimesDrawOtherWeatherDiceAndStartCities) {
    const Draws first = RunBegunAt(1000);
    ASSERT_EQ(first.weather.size(), 18u);
    ASSERT_EQ(first.dice.size(), 8u);
    const Draws other = RunBegunAt(5'443'117);
    EXPECT_NE(other.weather, first.weather);
    EXPECT_NE(other.dice, first.dice);
    EXPECT_NE(other.cities, first.cities);
    const Draws again = RunBegunAt(1000);
    EXPECT_EQ(again.weather, first.weather) << "the same time, the same rain";
    EXPECT_EQ(again.dice, first.dice);
    EXPECT_EQ(again.cities, first.cities);
}

} // namespace
} // namespace random_seed_test
