// The one rule that decides whether picking a target asks "This may flag you criminal!" first;
// the game area, the texts over mobiles and the status bars all ask it.
#include <gtest/gtest.h>

#include "settings/options.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world_test_support.h"

namespace {

class CriminalWarningRule : public WorldTest {
protected:
    void TearDown() override {
        // The cases switch the query off at times, and a fatal failure in such a case would
        // otherwise leave it off for later tests.
        g_OptionNotorietyQuery = 1;
        WorldTest::TearDown();
    }
};

// The answer depends on the kind of target cursor, the target, the player's notoriety, the facet
// and two settings. Each row fixes all of them, and most rows differ from a plain warning case in
// one point, which shows what decides.
TEST_F(CriminalWarningRule, HarmToAnInnocentOrHelpToAnEnemyWhereTheFacetWarnsUnlessThePlayerIsIndexFour) {
    g_PlayerSerial = 1;
    g_Player = new CPlayerMobile(1, 400);
    auto* innocent = new CMobile(0x31, 400, 0);
    auto* gray = new CMobile(0x32, 400, 0);
    auto* enemy = new CMobile(0x33, 400, 0);
    auto* murderer = new CMobile(0x34, 400, 0);
    innocent->m_Notoriety = 1;
    gray->m_Notoriety = 3;
    enemy->m_Notoriety = 5;
    murderer->m_Notoriety = 6;
    auto* item = new CItem(0x40000031, 0x0F00, 0);
    // Rows are filled by position and a short row keeps the defaults: a notoriety 1 player in
    // facet 0 with the query on. So {1, innocent, false, 1, 0, 0, 0} after the name differs from
    // the first row only in its last value, the query switched off.
    struct Case {
        const char* what;
        int32_t kind;
        CSceneObject* target;
        bool warning;
        int32_t playerNotoriety = 1;
        int facet = 0; // facet 0 warns, 1 to 4 do not
        uint8_t everywhere = 0;
        int32_t query = 1;
    } const cases[] = {
        {"harmful on an innocent", 1, innocent, true},
        {"harmful on a gray", 1, gray, false},
        {"harmful on a murderer", 1, murderer, false},
        {"harmful on the player itself", 1, g_Player, false},
        {"beneficial on an innocent", 2, innocent, false},
        {"beneficial on a gray", 2, gray, false},
        {"beneficial on an enemy", 2, enemy, true},
        {"beneficial on a murderer", 2, murderer, true},
        {"beneficial on the player itself", 2, g_Player, false},
        {"neutral on an innocent", 0, innocent, false},
        {"an unknown kind on an innocent", 3, innocent, false},
        {"harmful on an item", 1, item, false},
        {"harmful on nothing", 1, nullptr, false},
        {"harmful on an innocent with the query off", 1, innocent, false, 1, 0, 0, 0},
        {"beneficial on a murderer with the query off", 2, murderer, false, 1, 0, 0, 0},
        // The facet gate holds for both kinds.
        {"harmful on an innocent in a facet that never warns", 1, innocent, false, 1, 1},
        {"beneficial on a murderer in a facet that never warns", 2, murderer, false, 1, 2},
        {"harmful on an innocent where the server asks it everywhere", 1, innocent, true, 1, 4, 1},
        {"beneficial on an enemy where the server asks it everywhere", 2, enemy, true, 1, 3, 1},
        // A player of notoriety index 4 is asked nothing before harm, only before help.
        {"harmful on an innocent by a player of index 4", 1, innocent, false, 4},
        {"harmful on an innocent by a player of notoriety 104", 1, innocent, false, 104},
        {"beneficial on a murderer by a player of index 4", 2, murderer, true, 4},
        {"harmful on an innocent by a player of index 5", 1, innocent, true, 5},
    };
    // Each turn writes every input before asking, so no row inherits anything from the one before
    // and rows can be added or moved freely. The exception is the last row: the check after the
    // loop relies on its query being on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Player->m_Notoriety = c.playerNotoriety;
        ASSERT_TRUE(SetCurrentFacet(c.facet));
        g_CriminalWarningEverywhere = c.everywhere;
        g_OptionNotorietyQuery = c.query;
        g_TargetCriminalKind = c.kind;
        EXPECT_EQ(TargetAsksCriminalWarning(c.target), c.warning);
    }
    // Without a player object nothing exempts the harm.
    ASSERT_TRUE(SetCurrentFacet(0));
    g_CriminalWarningEverywhere = 0;
    g_TargetCriminalKind = 1;
    // The table copied the player's pointer when it was built, so its rows must not be used from
    // here on. The global is cleared as well, since the rule reads it.
    g_Player->Destroy();
    g_Player = nullptr;
    // Harm to an innocent in facet 0 with the query on, as in the first row, but with nobody whose
    // notoriety could be index 4 or who could be the target.
    EXPECT_TRUE(TargetAsksCriminalWarning(innocent));
}

} // namespace
