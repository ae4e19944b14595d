/*
 * Swaps land and static graphics for the ones the current season shows, by linear search through
 * constant tables. Both functions read g_Season on every call and store nothing, so callers must
 * pass the original graphic, not an earlier result. For example, 3254 becomes 3371 in season 0;
 * feeding 3371 back in season 4 gives 6933, while 3254 itself gives 7069. A graphic without an
 * entry comes back unchanged.
 */
#include "world/seasons.h"

#include <iterator>

int32_t g_Season = 0;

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

// Not reversible: 3246 and 3253 both become 3146.
constexpr GraphicPair kStaticSeason0[] = {
    {3239, 3204}, {3244, 3142}, {3245, 3144}, {3246, 3146}, {3253, 3146}, {3247, 3150},
    {3248, 3149}, {3254, 3371}, {3341, 3371}, {3348, 3371}, {3340, 3369}, {3342, 3262},
    {3343, 3263}, {3344, 3264}, {3345, 3207}, {3346, 3128}, {3347, 3375}};

constexpr GraphicPair kStaticSeason2[] = {
    {3204, 6946}, {3248, 6946}, {3211, 3270}, {3212, 3270}, {3213, 3270}, {3214, 3270}, {3230, 3391},
    {3305, 3391}, {3239, 3144}, {3244, 6943}, {3245, 6944}, {3246, 6945}, {3247, 3341}, {3253, 3344},
    {3254, 3371}, {3271, 3150}, {3278, 3279}, {3281, 3282}, {3284, 3285}, {3291, 3292}, {3294, 3295},
    {3297, 3298}, {3300, 3301}, {3303, 3304}, {3306, 3392}, {3477, 3479}, {3481, 3483}};

// Both ends are inclusive; a single graphic has first equal to last.
struct GraphicRange {
    uint16_t first;
    uint16_t last;
    uint16_t to;
};

// Grouped by target rather than sorted, so a binary search would fail. No two ranges overlap, so
// their order does not affect the result.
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

// One pass only: the replacement is not looked up again, and the first matching pair wins.
template <size_t N> uint16_t Lookup(const GraphicPair (&table)[N], uint16_t graphic) {
    for (const GraphicPair& pair : table)
        if (pair.from == graphic) return pair.to;
    return graphic;
}

// Every change of frame is made between an unlink and a link: image, rectangle and slices change.

} // namespace

uint16_t RemapArtForSeason(uint16_t graphic) {
    // Only season 3 changes land; ids above 0x3FFF lie past the land graphics and skip the search.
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
    // Seasons 1 and 3 land here, as does a value outside 0 to 4, so winter changes the land but
    // leaves statics as they are.
    default:
        return graphic;
    }
}
