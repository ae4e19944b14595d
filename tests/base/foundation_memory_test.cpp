#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "base/crt_random.h"
#include "base/memory.h"

namespace {

struct CProbe : CTaggedObject {
    int value = 7;
};

TEST(ObjectTag, ValidOnlyForLiveTaggedObjects) {
    EXPECT_FALSE(IsValidObject(nullptr));
    EXPECT_FALSE(IsValidObject(reinterpret_cast<const CTaggedObject*>(kFreedMemoryPattern)));

    auto live = std::make_unique<CProbe>();
    EXPECT_EQ(live->m_Tag, kObjectTag);
    EXPECT_TRUE(IsValidObject(live.get()));

    live->m_Tag = 0x12345678;
    EXPECT_FALSE(IsValidObject(live.get())) << "any other tag";
    live->m_Tag = kObjectTag;

    // A destroyed object: its storage still exists here, but it is no longer
    // live, and the test never reads its tag.
    alignas(CProbe) unsigned char storage[sizeof(CProbe)];
    CProbe* probe = new (storage) CProbe;
    EXPECT_TRUE(IsValidObject(probe));
    probe->~CProbe();
    EXPECT_FALSE(IsValidObject(probe));
}

TEST(ObjectTag, RegistrySeesObjectsCreatedWhileItExists) {
    CreateObjectRegistry();
    ASSERT_NE(g_ObjectRegistry, nullptr);
    {
        CProbe probe;
        EXPECT_TRUE(g_ObjectRegistry->Contains(&probe));
    }
    EXPECT_EQ(g_ObjectRegistry->Count(), 0u);
    DestroyObjectRegistry();
    EXPECT_EQ(g_ObjectRegistry, nullptr);
    CProbe later; // without a registry the tag still works
    EXPECT_TRUE(IsValidObject(&later));
}

TEST(Memory, FreeIgnoresNullAndTheFreedPattern) {
    FreeMemory(nullptr);
    FreeMemory(reinterpret_cast<void*>(kFreedMemoryPattern));
    void* block = AllocMemory(16);
    ASSERT_NE(block, nullptr);
    FreeMemory(block, "test");
    EXPECT_FALSE(IsLivePointer(nullptr));
    EXPECT_TRUE(IsLivePointer(&block));
}

TEST(CrtRandom, FollowsTheClassicSequence) {
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int e : expected)
        EXPECT_EQ(CrtRand(), e);
    CrtSrand(0);
    EXPECT_EQ(CrtRand(), 38);
    EXPECT_EQ(CrtRand(), 7719);
}

} // namespace
