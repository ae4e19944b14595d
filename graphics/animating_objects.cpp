#include "graphics/animating_objects.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "graphics/effect_sequence.h"
#include "graphics/mobile_drawing.h"
#include "world/death_links.h"
#include "world/mobile.h"
#include "world/player.h"

int32_t g_Season = 0;
std::list<CMobile*> g_AnimatingObjects;

namespace {

struct GraphicPair {
    uint16_t from;
    uint16_t to;
};

// Winter land.
constexpr GraphicPair kLandSeason3[] = {
    {196, 282},  {248, 282},  {1521, 282}, {1529, 282}, {197, 283},  {249, 283},  {1522, 283}, {1530, 283},
    {1533, 283}, {1536, 283}, {198, 284},  {250, 284},  {1523, 284}, {1531, 284}, {1534, 284}, {1537, 284},
    {1539, 284}, {199, 285},  {251, 285},  {1524, 285}, {1532, 285}, {1535, 285}, {1538, 285}, {1540, 285},
    {206, 1472}, {804, 913},  {805, 914},  {806, 915},  {807, 916},  {808, 917},  {809, 918}};

constexpr GraphicPair kStaticSeason0[] = {
    {3239, 3204}, {3244, 3142}, {3245, 3144}, {3246, 3146}, {3253, 3146}, {3247, 3150},
    {3248, 3149}, {3254, 3371}, {3341, 3371}, {3348, 3371}, {3340, 3369}, {3342, 3262},
    {3343, 3263}, {3344, 3264}, {3345, 3207}, {3346, 3128}, {3347, 3375}};

constexpr GraphicPair kStaticSeason2[] = {
    {3204, 6946}, {3248, 6946}, {3211, 3270}, {3212, 3270}, {3213, 3270}, {3214, 3270}, {3230, 3391},
    {3305, 3391}, {3239, 3144}, {3244, 6943}, {3245, 6944}, {3246, 6945}, {3247, 3341}, {3253, 3344},
    {3254, 3371}, {3271, 3150}, {3278, 3279}, {3281, 3282}, {3284, 3285}, {3291, 3292}, {3294, 3295},
    {3297, 3298}, {3300, 3301}, {3303, 3304}, {3306, 3392}, {3477, 3479}, {3481, 3483}};

struct GraphicRange {
    uint16_t first;
    uint16_t last;
    uint16_t to;
};

constexpr GraphicRange kStaticSeason4[] = {
    {3127, 3128, 7086}, {3143, 3143, 7086}, {3146, 3147, 7086}, {3149, 3149, 7086}, {3212, 3213, 7086},
    {3219, 3220, 7086}, {3224, 3224, 7086}, {3231, 3236, 7086}, {3248, 3252, 7086}, {3255, 3255, 7086},
    {3269, 3269, 7086}, {3340, 3342, 7086}, {3344, 3344, 7086}, {3346, 3347, 7086}, {3352, 3353, 7086},
    {3373, 3373, 7086}, {3375, 3375, 7086}, {3141, 3141, 7068}, {3144, 3144, 7068}, {3150, 3150, 7068},
    {3205, 3205, 7068}, {3239, 3239, 7068}, {3246, 3247, 7068}, {3253, 3253, 7068}, {3349, 3349, 7068},
    {3369, 3369, 7068}, {3142, 3142, 7069}, {3145, 3145, 7069}, {3254, 3254, 7069}, {3148, 3148, 6934},
    {3204, 3204, 7044}, {3211, 3211, 7044}, {3214, 3214, 7053}, {3225, 3225, 7053}, {3244, 3244, 7053},
    {3257, 3262, 7053}, {3350, 3350, 7053}, {3230, 3230, 4482}, {3245, 3245, 6881}, {3256, 3256, 7402},
    {3271, 3271, 6925}, {3305, 3305, 3799}, {3306, 3306, 3391}, {3343, 3343, 6940}, {3345, 3345, 4651},
    {3348, 3348, 4651}, {3351, 3351, 4651}, {3371, 3371, 6933}, {7038, 7038, 7732}};

template <size_t N> uint16_t Lookup(const GraphicPair (&table)[N], uint16_t graphic) {
    for (const GraphicPair& pair : table)
        if (pair.from == graphic) return pair.to;
    return graphic;
}

// Every change of frame is made between an unlink and a link: image, rectangle and slices change.
template <typename Change> void Relinked(CMobile* mobile, Change&& change) {
    const bool linked = mobile->m_Linked != 0;
    if (linked) mobile->UnlinkFromCell();
    change();
    mobile->m_ActionTimer = 0;
    if (linked) mobile->LinkIntoCell();
}

} // namespace

void AddAnimatingObject(CMobile* mobile) {
    if (!mobile || mobile->m_AnimatingIndex != -1) return;
    g_AnimatingObjects.push_back(mobile);
    mobile->m_AnimatingIndex = 1;
}

int RemoveAnimatingObject(CMobile* mobile, uint8_t flag) {
    if (!mobile) return 0;
    if (mobile->m_AnimatingIndex != -1) {
        const bool linked = mobile->m_Linked != 0;
        if (linked) mobile->UnlinkFromCell();
        mobile->m_ActionPlaying = 0;
        if (linked) mobile->LinkIntoCell();
        CEffectSequence* sequence = std::exchange(mobile->m_EffectSequence, nullptr);
        g_AnimatingObjects.remove(mobile);
        mobile->m_AnimatingIndex = -1;
        // The sequence that started the action moves on once the mobile is out of the list,
        // as its next record may start another action on the same mobile.
        if (sequence) AdvanceEffectSequence(sequence);
    }
    if (mobile->m_Dying && !mobile->IsPlayer()) {
        mobile->m_Dying = 0;
        RemoveDeathLink(0, mobile->GetSerial(), flag);
        return 1;
    }
    mobile->m_Dying = 0;
    return 0;
}

void StepObjectAnimation(CMobile* mobile) {
    if (!mobile->m_ActionReverse) {
        if (mobile->m_ActionFrame + 1 < mobile->m_ActionFrameCount) {
            Relinked(mobile, [&] { ++mobile->m_ActionFrame; });
        } else if (mobile->m_ActionRepeatsLeft + 1 < mobile->m_ActionRepeatCount) {
            // A repeat count of 0 counts as one play, never as 65535.
            Relinked(mobile, [&] {
                ++mobile->m_ActionRepeatsLeft;
                mobile->m_ActionFrame = 0;
            });
        } else if (mobile->m_ActionRepeat) {
            Relinked(mobile, [&] {
                mobile->m_ActionReverse = 1;
                mobile->m_ActionRepeat = 0;
                if (mobile->m_ActionFrame > 0) --mobile->m_ActionFrame;
            });
        } else {
            RemoveAnimatingObject(mobile, 0);
        }
        return;
    }
    if (mobile->m_ActionFrame != 0 && mobile->m_ActionFrame <= mobile->m_ActionFrameCount) {
        Relinked(mobile, [&] { --mobile->m_ActionFrame; });
    } else if (mobile->m_ActionRepeatsLeft != 0) {
        Relinked(mobile, [&] {
            --mobile->m_ActionRepeatsLeft;
            mobile->m_ActionFrame = mobile->m_ActionFrameCount ? mobile->m_ActionFrameCount - 1 : 0;
        });
    } else if (mobile->m_ActionRepeat) {
        Relinked(mobile, [&] {
            mobile->m_ActionReverse = 0;
            mobile->m_ActionRepeat = 0;
            ++mobile->m_ActionFrame;
        });
    } else {
        RemoveAnimatingObject(mobile, 0);
    }
}

void StepAnimations() {
    for (auto it = g_AnimatingObjects.begin(); it != g_AnimatingObjects.end();) {
        auto next = std::next(it);
        CMobile* mobile = *it;
        const uint16_t before = mobile->m_ActionTimer++;
        if (before > mobile->m_ActionDelay) StepObjectAnimation(mobile);
        it = next;
    }
}

void ClearAnimatingObjects() {
    for (CMobile* mobile : g_AnimatingObjects)
        mobile->m_AnimatingIndex = -1;
    g_AnimatingObjects.clear();
}

uint16_t RemapArtForSeason(uint16_t graphic) {
    if (graphic > 0x3FFF || g_Season != 3) return graphic;
    return Lookup(kLandSeason3, graphic);
}

uint16_t RemapStaticForSeason(uint16_t graphic) {
    switch (g_Season) {
    case 0:
        return Lookup(kStaticSeason0, graphic);
    case 2:
        return Lookup(kStaticSeason2, graphic);
    case 4:
        for (const GraphicRange& range : kStaticSeason4)
            if (graphic >= range.first && graphic <= range.last) return range.to;
        return graphic;
    default:
        return graphic;
    }
}

int32_t RadiansToAngle256(float radians) {
    return static_cast<int32_t>(std::trunc(radians * 128.0f / std::numbers::pi_v<float>));
}

int32_t PointAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double angle = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1));
    int32_t steps = RadiansToAngle256(static_cast<float>(angle)) + 64;
    if (steps < 0) steps += 256;
    return steps & 0xFF;
}

void CMobile::GetMountRect(uint16_t mountGraphic, int32_t x, int32_t y, Rect& rect) {
    const MountDrawRecord* record = FindMountDrawRecord(mountGraphic);
    if (!record) record = &g_MountDrawTable[0];
    rect.left = x - record->width / 2;
    rect.top = y - record->height / 2;
    rect.right = rect.left + record->width;
    rect.bottom = rect.top + record->height;
}
