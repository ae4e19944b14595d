// The synthetic installation opened for the multi tests: its multi files (a yard, a small house
// with hidden records, a boat) and tile data, with further multis patched in by a test.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world/world_state.h"

class MultiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ASSERT_FALSE(m_Environment.MakeSyntheticInstallation().empty());
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
        g_MultiPreview = new CMultiPreview;
    }
    void TearDown() override {
        ResetWorldState();
        EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
        EXPECT_TRUE(g_PlacedStatics.IsEmpty());
        delete g_MultiPreview;
        g_MultiPreview = nullptr;
        CloseDataFiles();
    }

    // Puts records under a multi id for the rest of the test.
    static void SetMulti(int32_t id, std::span<const MultiRecord> records) {
        const std::vector<uint8_t> bytes = EncodeMulti(records);
        ASSERT_TRUE(
            WriteDataPatch(kRowMultiIdx, kRowMulti, id, 0, bytes, static_cast<int32_t>(bytes.size())));
    }
    // The pieces of a multi item, in list order.
    static std::vector<CStaticObject*> Pieces(const CItem* item) {
        std::vector<CStaticObject*> pieces;
        for (MultiComponentNode* node = item->m_Multi->m_Head; node; node = node->next)
            pieces.push_back(node->piece);
        return pieces;
    }
    static int32_t CountMultiComponentObjects() {
        int32_t count = 0;
        for (CStaticObject* object = g_MultiComponentObjects.Head(); object; object = object->m_MultiNext)
            ++count;
        return count;
    }
    static int32_t CountPlacedStatics() {
        int32_t count = 0;
        for (CPlacedStatic* placed = g_PlacedStatics.Head(); placed; placed = placed->m_PlacedNext)
            ++count;
        return count;
    }
    // The shown records of a multi of the installation (all but the first, flags 1).
    static int32_t ShownRecords(synthetic::MultiId id) {
        const std::vector<MultiRecord> records = synthetic::MultiRecords(id);
        int32_t count = 0;
        for (size_t n = 1; n < records.size(); ++n)
            count += records[n].flags == 1;
        return count;
    }

    CFilesTestEnvironment m_Environment;
};
