// Seeded damage to the design messages of 0xBF: revisions (0x1D) and piece changes, design
// starts and ends (0x20) for the house in the world, another house and the all-ones serial,
// mutated after their sub-command and cut anywhere, in buffers of exactly their own length,
// between whole designs that keep a cache entry for the house. The sanitizers catch any read
// past a message; the cache and the designer's counts stay consistent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "gump/gump_list.h"
#include "handler_messages.h"
#include "handlers/general_info.h"
#include "handlers/handlers_house.h"
#include "housing/design_cache.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "net/transport/stream_mutator.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "tools/make_install/housing_pieces.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace design_messages_fuzz_test {
namespace {

// Each round builds a revision or a piece change message, damages it and hands a copy to the
// handler the client uses, then checks the design cache and the designer. The fixture puts a
// foundation in the world as the house and a player on it, so that messages with its serial find
// an object. The housing state is not reset between rounds: a design opened in one round is still
// there for the messages that follow. The fixed seed makes a failing run repeatable.
constexpr uint32_t kHouse = 0x40000300;
// The fixture creates an object for the first serial alone; the other three stand for a house that
// is not in the world. The array's length must match the Below(4) that picks from it.
constexpr uint32_t kSerials[] = {kHouse, 0x40000301, 0xFFFFFFFF, 0};
constexpr int32_t kX = 500, kY = 600, kZ = 0;

class DesignMessagesFuzz : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        LoadFonts();
        ResetHousingState();
        g_ViewX = kX;
        g_ViewY = kY;
        g_PlayerSerial = 0x42;
        g_Player = new CPlayerMobile(0x42, 400);
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = kZ + 7;
        WorldObjectRecord house;
        house.serial = kHouse;
        house.graphic = static_cast<uint16_t>(0x4000 + synthetic::kMultiFoundation7);
        house.x = kX;
        house.y = kY;
        house.z = kZ;
        UpdateWorldObject(house);
        ASSERT_NE(FindObjectBySerial(kHouse), nullptr);
    }
    void TearDown() override {
        ResetHousingState();
        // The loop ends because deleting a gump takes it off the list and so moves the head on.
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        FreeFonts();
        MultiFixture::TearDown();
    }
    // The handlers get a bare pointer, so the buffer is allocated at exactly the message's size.
    // Passing the vector's own data would hide an overrun: after a cut it still owns the longer
    // capacity, and a read past the end would land in that.
    static void Receive(const std::vector<uint8_t>& message, bool design) {
        auto buffer = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), buffer.get());
        if (design)
            HandleHouseDesign(buffer.get());
        else
            HandleGeneralInfo(buffer.get());
    }
};

TEST_F(DesignMessagesFuzz, MutatedRevisionsAndPieceChangesStayInsideTheirBytes) {
    CSentMessages sent;
    Mutator mutator(0xBF1D0020);
    // A whole design of three pieces, a plain list.
    const std::vector<uint8_t> design = CServerMessage(0xD8)
                                            .Byte(0)
                                            .Byte(0)
                                            .Dword(kHouse)
                                            .Dword(1)
                                            .Word(3)
                                            .Word(15)
                                            .Word(6200)
                                            .Byte(1)
                                            .Byte(0xFD)
                                            .Byte(7)
                                            .Word(6240)
                                            .Byte(0)
                                            .Byte(0)
                                            .Byte(7)
                                            .Word(6270)
                                            .Byte(0xFD)
                                            .Byte(1)
                                            .Byte(7)
                                            .Done();
    // Counts the rounds that finish with a designer open, not the designs opened; one design left
    // open over ten rounds adds ten.
    int designing = 0;
    for (int round = 0; round < 3000; ++round) {
        // Rounds 0, 50, 100 and so on renew the cache entry, so the damaged messages in between
        // have a stored design to act on.
        if (round % 50 == 0) Receive(design, true);
        const uint32_t serial = kSerials[mutator.Below(4)];
        std::vector<uint8_t> message;
        // About a third are revision messages. The whole design above carries revision 1, so the
        // values 0 to 3 give both a match and a mismatch with it.
        if (mutator.Below(3) == 0) {
            message = CServerMessage(0xBF).Word(0x1D).Dword(serial).Dword(mutator.Below(4)).Done();
        } else {
            // The ranges before damage are type 0 to 6, graphic 6190 to 6349, x and y from -4 to
            // 4, and a height of 7, 27, 47 or 67. The casts keep a negative offset as two's
            // complement, so -4 goes out as 0xFFFC.
            message = CServerMessage(0xBF)
                          .Word(0x20)
                          .Dword(serial)
                          .Byte(static_cast<uint8_t>(mutator.Below(7)))
                          .Word(static_cast<uint16_t>(6190 + mutator.Below(160)))
                          .Word(static_cast<uint16_t>(static_cast<int16_t>(mutator.Below(9)) - 4))
                          .Word(static_cast<uint16_t>(static_cast<int16_t>(mutator.Below(9)) - 4))
                          .Byte(static_cast<uint8_t>(7 + 20 * mutator.Below(4)))
                          .Done();
        }
        // Up to three bytes are overwritten from offset 5 on, past the id, the length word and the
        // sub-command, so the message still reaches the intended handler. With no overwrite and no
        // cut, about three messages in sixteen arrive intact, which is what opens and ends
        // designs.
        const uint32_t flips = mutator.Below(4);
        for (uint32_t i = 0; i < flips; ++i)
            message[5 + mutator.Below(static_cast<uint32_t>(message.size() - 5))] =
                static_cast<uint8_t>(mutator.Below(256));
        if (mutator.Below(4) == 0) {
            // The new size is at least 5 and at least one less than before: a 13 byte revision
            // message becomes 5 to 12 bytes long.
            message.resize(5 + mutator.Below(static_cast<uint32_t>(message.size() - 5)));
            // The length word is the handler's only way to learn the size, so it has to agree with
            // the cut buffer.
            StoreHostLengthWord(message.data(), static_cast<uint16_t>(message.size()));
        }
        Receive(message, false);
        RunDeferredGumpDeletes();
        // The count says how many stored pieces are in use, so one above the vector's size would
        // send a reader of the entry past its end.
        for (const auto& entry : g_HouseDesignCache.Entries())
            ASSERT_LE(static_cast<size_t>(entry->m_Count), entry->m_Components.size());
        if (g_HouseDesigner) {
            ++designing;
            ASSERT_GE(g_HouseDesigner->m_ComponentCount, 0);
            ASSERT_GE(g_HouseDesigner->m_DoorPieceCount, 0);
        }
        // Drops what the handlers sent in this round, so that replies do not pile up over 3000
        // rounds.
        sent.Take();
    }
    // Designs were opened and ended along the way: the edits reached a designer.
    EXPECT_GT(designing, 100);
}

} // namespace
} // namespace design_messages_fuzz_test
