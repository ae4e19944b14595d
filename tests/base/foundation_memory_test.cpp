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

// An object built where a destroyed one lay passes the bare pointer test; a handle of the
// first tells them apart, and every object has its own identity.
TEST(ObjectTag, AHandleGoesStaleWhenAnotherObjectTakesTheAddress) {
    alignas(CProbe) unsigned char storage[sizeof(CProbe)];
    CProbe* first = new (storage) CProbe;
    const CObjectHandle<CProbe> handle = first;
    const CObjectHandle<CTaggedObject> base = handle;
    EXPECT_TRUE(IsValidObject(handle));
    EXPECT_TRUE(IsValidObject(base));
    EXPECT_EQ(handle.Live(), first);
    EXPECT_EQ(handle->value, 7);
    const uint64_t firstId = first->ObjectId();
    first->~CProbe();
    EXPECT_FALSE(IsValidObject(handle));

    CProbe* second = new (storage) CProbe;
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_TRUE(IsValidObject(second)) << "the address alone tells nothing";
    EXPECT_FALSE(IsValidObject(handle));
    EXPECT_FALSE(IsValidObject(base));
    EXPECT_EQ(handle.Live(), nullptr);
    EXPECT_NE(second->ObjectId(), firstId);
    EXPECT_NE(second->ObjectId(), 0u);
    EXPECT_TRUE(IsValidObject(CObjectHandle<CProbe>(second)));

    // A pool handing the object out again renews its identity in place.
    const CObjectHandle<CProbe> beforeRenewal = second;
    RenewObjectId(second);
    EXPECT_FALSE(IsValidObject(beforeRenewal));
    EXPECT_TRUE(IsValidObject(CObjectHandle<CProbe>(second)));
    second->~CProbe();

    const CObjectHandle<CProbe> none;
    EXPECT_FALSE(IsValidObject(none));
    EXPECT_EQ(ObjectIdOf(nullptr), 0u);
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
