// Drawing mobiles and corpses: shadow, mount, body and worn items, each one frame of an
// animation entry drawn straight from the mapped files.
#include "graphics/mobile_drawing.h"

#include <algorithm>
#include <iterator>

#include "base/alias_tables.h"
#include "graphics/animation_frames.h"
#include "graphics/body_types.h"
#include "graphics/draw_slice.h"
#include "graphics/mobile_draw_inputs.h"
#include "graphics/world_frame.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/tile_data.h"

uint8_t g_LayerOrder[8][kLayerOrderLength];
uint8_t g_LayerOrderLayer13Early[8][kLayerOrderLength];
uint8_t g_LayerOrderSeated[8][kLayerOrderLength];
int32_t g_NotorietyHues[8] = {0, 89, 63, 946, 946, 144, 34, 53};

const MountDrawRecord g_MountDrawTable[kMountDrawCount] = {
    {16045, 132, 4, 160, 195},  {16052, 122, 9, 160, 215}, {16056, 188, 7, 160, 200},
    {16058, 187, 7, 260, 200},  {16059, 793, 9, 120, 200}, {16060, 791, -5, 160, 180},
    {16061, 794, 1, 260, 180},  {16062, 799, 1, 260, 180}, {16028, 191, 4, 160, 195},
    {16027, 192, 9, 160, 215},  {16029, 192, 9, 160, 215}, {16026, 193, 7, 160, 200},
    {16023, 195, -5, 160, 180}, {16024, 194, 1, 260, 180}, {16020, 243, 1, 260, 100},
    {16021, 791, -5, 160, 180}};

namespace {

constexpr uint16_t kGhostHue = 995;
constexpr uint32_t kFlagPartialHue = 0x40000;

// The three layer orders, built once before start-up.
struct LayerOrderBuilder {
    LayerOrderBuilder() {
        static constexpr uint8_t kCommon[] = {25, 5,  4,  3,  24, 13, 8,  9,  14, 15, 19,
                                              7,  23, 17, 22, 12, 10, 11, 16, 18, 6,  1};
        static constexpr uint8_t kSeatedCommon[] = {25, 5,  4,  3,  24, 19, 13, 8,  9,  14, 15,
                                                    7,  23, 17, 22, 12, 10, 11, 16, 18, 1};
        static constexpr uint8_t kSouth[] = {25, 20, 5,  4,  3,  24, 13, 8,  9, 14, 15, 19, 7,
                                             23, 17, 22, 12, 10, 11, 16, 18, 6, 1,  2,  21};
        static constexpr uint8_t kSeatedSouth[] = {25, 20, 5,  4,  3,  24, 19, 13, 8, 9, 14, 15, 7,
                                                   23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2,  21};
        for (int d = 0; d < 8; ++d) {
            uint8_t* row = g_LayerOrder[d];
            uint8_t* seated = g_LayerOrderSeated[d];
            if (d == 3) {
                std::copy(std::begin(kSouth), std::end(kSouth), row);
                std::copy(std::begin(kSeatedSouth), std::end(kSeatedSouth), seated);
            } else {
                std::copy(std::begin(kCommon), std::end(kCommon), row);
                const bool back = d == 0 || d == 6 || d == 7;
                const uint8_t tail[3] = {uint8_t(back ? 2 : 21), uint8_t(back ? 21 : 20),
                                         uint8_t(back ? 20 : 2)};
                std::copy(std::begin(tail), std::end(tail), row + 22);
                std::copy(std::begin(kSeatedCommon), std::end(kSeatedCommon), seated);
                static constexpr uint8_t kSeatedBack[] = {2, 21, 20, 6}, kSeatedRight[] = {21, 20, 2, 6},
                                         kSeatedLeft[] = {21, 20, 6, 2};
                const uint8_t* seatedTail = back                 ? kSeatedBack
                                            : (d == 1 || d == 2) ? kSeatedRight
                                                                 : kSeatedLeft;
                std::copy(seatedTail, seatedTail + 4, seated + 21);
            }
            // Layer 13 moved to the place after the mount (and after layer 20 facing south).
            uint8_t* early = g_LayerOrderLayer13Early[d];
            int at = 0;
            const int first = d == 3 ? 2 : 1;
            for (int i = 0; i < kLayerOrderLength; ++i) {
                if (at == first) early[at++] = 13;
                if (row[i] != 13) early[at++] = row[i];
            }
        }
    }
} g_LayerOrderBuilder;

CAliasTable* BodyAliases() {
    return g_AliasTables.Get(CAliasTables::kBody);
}

bool HasAliasEntry(CAliasTable* table, int32_t id) {
    return table && id >= 0 && id <= 0xFFFF && table->HasAlias(static_cast<uint16_t>(id));
}

// The tile-data animation number of an item's graphic.
int32_t ItemAnimation(const CItem* item) {
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : 0;
}

// Whether the order with layer 13 early applies: a layer-13 item of the newer robes while the
// newer object protocol or a direct edit server is on.
bool UsesLayer13Early(const CItem* layer13) {
    const int32_t anim = ItemAnimation(layer13);
    return layer13 && anim >= 921 && anim <= 925 && (NewerObjectProtocol() || UsesDirectEditServer());
}

// The frame of an entry: 0 no entry, 1 frame not below the count, 2 missing frame, 3 found.
enum FrameStatus { kNoEntry, kFrameBeyond, kFrameMissing, kFrameFound };
struct FrameRef {
    CAnimationEntry entry;
    AnimFrame frame;
    int status = kNoEntry;
};

FrameRef LoadFrame(int32_t entryNumber, int32_t frame) {
    FrameRef ref;
    ref.entry = GetAnimationEntry(entryNumber);
    if (!ref.entry.IsValid()) return ref;
    if (frame < 0 || frame >= ref.entry.FrameCount()) {
        ref.status = kFrameBeyond;
        return ref;
    }
    ref.status = ref.entry.GetFrame(frame, ref.frame) ? kFrameFound : kFrameMissing;
    return ref;
}

// The rider's stored action as the mount shows it.
int32_t MountActionFor(int32_t riderAction, int32_t mountBody) {
    const CMobTypeTable& table = *GetMobTypeTable();
    if (table.IsAnimal(mountBody)) {
        switch (riderAction) {
        case 5:
        case 6:
        case 25:
            return 2;
        case 23:
            return 0;
        case 24:
            return 1;
        case 26:
        case 27:
        case 28:
        case 29:
            if (!table.TestFlagBit14(mountBody)) return 5;
            return mountBody == 243 ? 2 : 9;
        default:
            break;
        }
    }
    return (riderAction >= 0 && riderAction <= 12) ? riderAction : 13;
}

// How a mount item is drawn: the shown graphic, body, lift and hue.
struct MountChoice {
    uint16_t graphic = 0;
    int32_t body = 0;
    int32_t lift = 0;
    uint16_t hue = 0;
    const MountDrawRecord* record = nullptr;
};

// The mount's action: the rider's as the mount table's bodies show it; any other mount
// shows the rider's own action.
uint16_t MountAction(const MountChoice& choice, uint16_t riderAction) {
    return choice.record ? static_cast<uint16_t>(MountActionFor(riderAction, choice.body)) : riderAction;
}

uint16_t FixedMountGraphic(int32_t aliasedBody) {
    switch (aliasedBody) {
    case 204:
        return 16034;
    case 210:
        return 16035;
    case 218:
        return 16036;
    case 219:
        return 16037;
    case 220:
        return 16038;
    case 226:
        return 16032;
    case 228:
        return 16033;
    default:
        return 16031;
    }
}

// The fixed graphic that stands for a mount whose body the body alias table has, or 0.
uint16_t AliasedMountGraphic(int32_t mountBody) {
    CAliasTable* aliases = BodyAliases();
    return HasAliasEntry(aliases, mountBody)
               ? FixedMountGraphic(aliases->ResolveAlias(static_cast<uint16_t>(mountBody), 0))
               : 0;
}

MountChoice ChooseMount(const CItem* mount) {
    MountChoice choice;
    choice.hue = mount->m_Hue;
    choice.graphic = mount->m_Graphic;
    const int32_t mountBody = GetMountBody(mount->m_Graphic);
    if (const uint16_t fixed = AliasedMountGraphic(mountBody)) {
        if (choice.hue == 0)
            choice.hue = static_cast<uint16_t>(BodyAliases()->GetAliasHue(static_cast<uint16_t>(mountBody)));
        choice.graphic = fixed;
    }
    choice.record = FindMountDrawRecord(choice.graphic);
    if (choice.record) {
        choice.body = choice.record->body;
        choice.lift = choice.record->lift;
    } else {
        choice.body = GetStaticTiledata(choice.graphic).animation;
    }
    return choice;
}

// The anchor of a mobile (or of the player, whose own step offsets are added).
struct Anchor {
    int32_t x = 0;
    int32_t y = 0;
    int32_t foot = 0;
};

Anchor MobileAnchor(const CMobile* mobile) {
    Anchor a;
    a.foot = (mobile->m_X + mobile->m_Y) * 22 - mobile->m_DrawZ * 4 + 20;
    const int32_t column = (mobile->m_X + g_MapWidth - mobile->m_Y) * 22;
    if (mobile->IsPlayer()) {
        a.x = column + 1 + PlayerStepOffsetX();
        a.y = a.foot + PlayerStepOffsetY();
    } else {
        a.x = column - mobile->m_StepOffsetX + 1;
        a.y = a.foot - mobile->m_StepOffsetY;
    }
    return a;
}

int32_t FrameCounterOf(const CMobile* mobile) {
    return mobile->IsPlayer() ? PlayerWalkFrame() : mobile->m_FrameCounter;
}

int32_t RunningOf(const CMobile* mobile) {
    return mobile->IsPlayer() ? PlayerStepRunning() : mobile->m_Running;
}

// The frame a mobile's state selects for a body (the stored action is updated).
FrameRef SelectMobileFrame(CMobile* mobile, int32_t body, int32_t& animBody) {
    int32_t entry = 0, frame = 0;
    animBody = SelectAnimation(body, mobile->m_Direction, FrameCounterOf(mobile),
                               mobile->GetActionAnimation(), mobile->m_Action, mobile->m_ActionRepeatsLeft,
                               RunningOf(mobile), mobile, entry, frame);
    return LoadFrame(entry, frame);
}

bool Mirrored(const CMobile* mobile) {
    return g_AnimDirectionMirrored[mobile->m_Direction & 7] != 0;
}

// The item a layer shows: the mobile's own, or for a mobile playing its death the item that
// its corpse records for the layer.
CItem* LayerItem(const CMobile* mobile, int32_t layer) {
    // Asked for every layer of every figure drawn and placed: read in place, and the serial
    // settles most before the call.
    CItem* item = layer >= 0 && layer < kLayerCount ? mobile->m_Layers[layer] : nullptr;
    if (item || !(mobile->GetSerial() & kDyingSerialBit) || mobile->IsPlayer()) return item;
    CCorpse* corpse = FindLinkedCorpse(mobile);
    if (!corpse) return nullptr;
    const uint32_t serial = corpse->GetLayerSerial(static_cast<uint8_t>(layer));
    if (!serial) return nullptr;
    for (CStaticObject* content = corpse->m_FirstContent; content; content = content->m_LinkNext)
        if (static_cast<CItem*>(content)->GetSerial() == serial) return static_cast<CItem*>(content);
    return nullptr;
}

// The worn items of a mobile as drawn: for each, the animation number and its hue.
template <typename Visit> void ForEachWornItem(CMobile* mobile, bool coverTest, Visit&& visit) {
    CItem* layers[kLayerCount];
    for (int i = 0; i < kLayerCount; ++i)
        layers[i] = LayerItem(mobile, i);
    const bool hideHair = layers[22] && layers[22]->m_Graphic == 8270;
    const auto& order = UsesLayer13Early(layers[13]) ? g_LayerOrderLayer13Early : g_LayerOrder;
    CAliasTable* aliases = BodyAliases();
    for (int i = 1; i < kLayerOrderLength; ++i) {
        const int layer = order[mobile->m_Direction & 7][i];
        if (layer == 21) continue;
        CItem* item = layers[layer];
        if (!item) continue;
        if (coverTest && IsLayerCovered(layer, layers)) continue;
        if (hideHair && IsHairItem(item)) continue;
        int32_t anim = ItemAnimation(item);
        uint16_t hue = item->m_Hue;
        if (HasAliasEntry(aliases, anim)) {
            if (hue == 0) hue = static_cast<uint16_t>(aliases->GetAliasHue(static_cast<uint16_t>(anim)));
            anim = aliases->ResolveAlias(static_cast<uint16_t>(anim), 0);
        }
        if (anim < 400 || anim > 999) continue;
        if (layer == 4 && ItemAnimation(layers[3]) == 476 && anim >= 487 && anim <= 489) {
            anim = 431;
            if (hue == 0) hue = 1175;
        }
        RemapEquipmentAnim(mobile->m_Graphic, anim);
        visit(layer, item, anim, hue);
    }
}

Rect Offset(const Rect& box, int32_t x, int32_t y) {
    return Rect{box.left + x, box.top + y, box.right + x, box.bottom + y};
}

int32_t CellShiftFor(int32_t right, int32_t anchorX) {
    const int32_t value = (right - anchorX + 22) / 44;
    return value > 44 ? value : 0;
}

// The body's frame that a figure's rectangles start from.
struct BodyFrame {
    Anchor anchor;
    int32_t body = 0; // 402 and 403 measured as 400 and 401
    int32_t animBody = 0;
    FrameRef ref;
};

// Finds the anchor (storing the foot line) and the body's frame (storing its frame count).
// False when there is no frame to measure: a body of 1000 or more, a missing entry or a missing
// frame set the rectangle to the anchor point, and a frame beyond the count leaves it as it is.
bool MeasureBodyFrame(CMobile* mobile, BodyFrame& measured, Rect& rect) {
    const Anchor& anchor = measured.anchor = MobileAnchor(mobile);
    mobile->m_FootLine = anchor.foot;
    const Rect point{anchor.x, anchor.y, anchor.x, anchor.y};
    if (mobile->m_Graphic >= 1000) {
        rect = point;
        return false;
    }
    measured.body = mobile->m_Graphic;
    if (measured.body == 402 || measured.body == 403) measured.body -= 2;
    const FrameRef& ref = measured.ref = SelectMobileFrame(mobile, measured.body, measured.animBody);
    if (ref.status == kNoEntry || ref.status == kFrameMissing) {
        if (ref.status == kFrameMissing) mobile->m_ActionFrameCount = ref.entry.FrameCount();
        rect = point;
        return false;
    }
    mobile->m_ActionFrameCount = ref.entry.FrameCount();
    return ref.status != kFrameBeyond;
}

// Joins the frames of a human figure's worn items at its anchor into the rectangle, and
// into worn alone (the player leaves out the layers its clothes cover).
void JoinWornFrames(CMobile* mobile, const Anchor& anchor, bool mirrored, Rect& rect, Rect& worn) {
    ForEachWornItem(mobile, mobile->IsPlayer(), [&](int, CItem*, int32_t anim, uint16_t) {
        int32_t entryAnim = 0;
        FrameRef wornRef = SelectMobileFrame(mobile, anim, entryAnim);
        if (wornRef.status != kFrameFound) return;
        const Rect box = Offset(FrameBox(wornRef.frame, mirrored), anchor.x, anchor.y);
        rect = BoundingRect(rect, box);
        JoinRect(worn, box);
    });
}

// Joins the frame of a mount's body (400 to 999) at the rider's anchor into the rectangle,
// widened on the right by half its width.
void JoinMountFrame(CMobile* mobile, int32_t body, const Anchor& anchor, bool mirrored, Rect& rect) {
    if (body < 400 || body > 999) return;
    int32_t entryAnim = 0;
    FrameRef mountRef = SelectMobileFrame(mobile, body, entryAnim);
    if (mountRef.status != kFrameFound) return;
    Rect box = Offset(FrameBox(mountRef.frame, mirrored), anchor.x, anchor.y);
    box.right += mountRef.frame.width / 2;
    rect = BoundingRect(rect, box);
}

// The forced hue of a mobile (not the player); kept hues survive the ghost rule.
struct ForcedHue {
    bool forced = false;
    bool kept = false;
    uint16_t hue = 0;
};

ForcedHue ChooseForcedHue(CMobile* mobile, uint16_t baseHue) {
    ForcedHue f;
    const bool hidden = (mobile->m_StatusFlags & kStatusHidden) != 0;
    if (mobile->IsPlayer()) {
        if (hidden) f = {true, false, kGhostHue};
        return f;
    }
    // Each test that holds replaces the hue of the one before.
    const bool underMouse =
        GetGameAreaHoveredObject() == mobile && (g_TargetMode || (g_Player && g_Player->m_WarMode));
    if (underMouse || (g_CombatOpponentSerial && mobile->GetSerial() == g_CombatOpponentSerial) ||
        (g_Player && g_Player->m_HighlightSerial && mobile->GetSerial() == g_Player->m_HighlightSerial))
        f = {true, false, static_cast<uint16_t>(GetNotorietyHue(mobile))};
    if (hidden) f = {true, false, kGhostHue};
    if (IsMarkedObject(mobile->GetSerial())) f = {true, true, 8};
    if (IsGMCallSubject(mobile->GetSerial())) {
        const uint16_t soFar = f.forced ? f.hue : baseHue;
        f = {true, true, static_cast<uint16_t>(soFar == 8 ? 368 : 53)};
    }
    return f;
}

uint16_t BaseHue(const CItem* object, CAliasTable* aliases, int32_t body) {
    if (object->m_Hue == 0 && HasAliasEntry(aliases, body))
        return static_cast<uint16_t>(aliases->GetAliasHue(static_cast<uint16_t>(body)));
    return object->m_Hue;
}

// Step 7 of the drawing: the hue of the body or of the mount.
uint16_t ResolvedHue(CMobile* mobile, const ForcedHue& forced, uint16_t base) {
    uint16_t hue = forced.forced ? forced.hue : base;
    if (!mobile->IsPlayer() && (PlayerIsGhost() || mobile->IsGhost()) && !forced.kept) hue = kGhostHue;
    return hue;
}

// The boxes of a figure (its body and what it wears: `worn`, the boxes of its worn items'
// frames joined) and of its shadow, after its rectangle was worked out from the body's frame;
// the rectangle grows to hold the shadow where it must.
void FindDrawnBoxes(CMobile* mobile, const AnimFrame& frame, const Rect& worn, bool shadow) {
    // A rider, a figure drawn in slices or one with effects attached keeps its whole rectangle.
    CMobTypeTable& table = *GetMobTypeTable();
    if (mobile->GetLayer(kLayerMount) || mobile->m_EffectChain || table.IsSlicedBody(mobile->m_Graphic))
        return;
    const bool mirrored = Mirrored(mobile);
    const Anchor anchor = MobileAnchor(mobile);
    const Rect box = FrameBox(frame, mirrored);
    Rect figure = Offset(box, anchor.x, anchor.y);
    JoinRect(figure, worn);
    if (figure.IsEmpty()) return;
    mobile->m_DrawnBoxes[0] = figure;
    mobile->m_DrawnBoxCount = 1;
    // The shadow takes the body's even rows, each halved towards the anchor and moved right by
    // as much as it was raised: frame row y lands on row y / 2, its columns shifted by -y / 2.
    const int32_t top = box.top + (box.top & 1), last = (box.bottom - 1) - ((box.bottom - 1) & 1);
    if (shadow && top <= last && box.left < box.right) {
        const Rect cast{anchor.x + box.left - (last >> 1), anchor.y + (top >> 1),
                        anchor.x + box.right - (top >> 1), anchor.y + (last >> 1) + 1};
        mobile->m_DrawnBoxes[mobile->m_DrawnBoxCount++] = cast;
        // The painter draws an object only where its rectangle reaches (right and bottom edges
        // its own): a frame hanging far below its anchor casts its shadow beyond the margins.
        mobile->m_ScreenRect =
            BoundingRect(mobile->m_ScreenRect, Rect{cast.left, cast.top, cast.right - 1, cast.bottom - 1});
    }
    mobile->m_DrawnBoxesOf = mobile->m_ScreenRect;
}

} // namespace

void RefreshNotorietyHues() {
    g_NotorietyHues[1] = g_OptionHighlightColorInnocent;
    g_NotorietyHues[2] = g_OptionHighlightColorFriend;
    g_NotorietyHues[3] = g_OptionHighlightColorCanAttack;
    g_NotorietyHues[4] = g_OptionHighlightColorCriminal;
    g_NotorietyHues[5] = g_OptionHighlightColorEnemy;
    g_NotorietyHues[6] = g_OptionHighlightColorMurderer;
}

int32_t GetNotorietyHue(const CMobile* mobile) {
    if (!mobile) return 0;
    const int32_t index = mobile->GetNotorietyIndex();
    if (index < 0 || index > 7) return 0;
    RefreshNotorietyHues();
    return g_NotorietyHues[index];
}

bool IsHairItem(const CStaticObject* object) {
    const uint8_t layer = GetStaticTiledata(object->GetTileGraphic()).quality;
    return layer == 11 || layer == 16;
}

const MountDrawRecord* FindMountDrawRecord(uint16_t graphic) {
    for (const MountDrawRecord& record : g_MountDrawTable)
        if (record.graphic == graphic) return &record;
    return nullptr;
}

int32_t GetMountAction(const CItem* mount, int32_t riderAction) {
    return mount ? MountAction(ChooseMount(mount), static_cast<uint16_t>(riderAction)) : riderAction;
}

bool HasShadow(int32_t body) {
    static constexpr int32_t kNoShadow[] = {21, 52, 95, 150, 151, 221};
    return std::find(std::begin(kNoShadow), std::end(kNoShadow), body) == std::end(kNoShadow);
}

void CMobile::Draw(const Rect& givenClip) {
    const bool player = IsPlayer();
    CAliasTable* aliases = BodyAliases();
    const uint16_t baseHue = BaseHue(this, aliases, m_Graphic);
    if (m_Graphic >= 1000) return;
    MakeGameConnectionRecordCurrent();
    if (IsMobileSeated(this)) {
        DrawSeated(givenClip);
        return;
    }
    const ForcedHue forced = ChooseForcedHue(this, baseHue);
    const Anchor anchor = MobileAnchor(this);
    m_FootLine = anchor.foot;
    CItem* mount = GetLayer(kLayerMount);
    CMobTypeTable& table = *GetMobTypeTable();

    Rect clip = givenClip;
    if (!g_DrawingSlice &&
        (table.IsSlicedBody(m_Graphic) || (mount && table.IsSlicedBody(GetMountBody(mount->m_Graphic))))) {
        clip.bottom = std::min(clip.bottom, m_FootLine - g_ViewScrollY);
    }
    if (clip.IsEmpty()) return;

    int32_t body = m_Graphic;
    if (body == 402 || body == 403) body -= 2;
    int32_t animBody = 0;
    FrameRef ref = SelectMobileFrame(this, body, animBody);
    if (ref.status == kNoEntry) {
        if (player) ShowSystemMessage(0, 3, "Missing animation!");
        return;
    }
    m_ActionFrameCount = ref.entry.FrameCount();
    if (ref.status == kFrameBeyond) return;
    if (ref.status == kFrameMissing) {
        m_ScreenRect = Rect{anchor.x, anchor.y, anchor.x, anchor.y};
        return;
    }
    const bool mirrored = Mirrored(this);
    uint16_t hue = ResolvedHue(this, forced, baseHue);
    const bool hidden = (m_StatusFlags & kStatusHidden) != 0;
    const bool shadow = HasShadow(body) && !(player && (hidden || IsGhost()));
    if (shadow) DrawShadowRuns(mirrored, anchor.x, anchor.y, clip, ref.frame.runs);

    int32_t lift = 0;
    if (mount) {
        const MountChoice choice = ChooseMount(mount);
        lift = choice.lift;
        uint16_t mountAction = MountAction(choice, m_Action);
        if (mountAction != 13) {
            int32_t entry = 0, frame = 0;
            SelectAnimation(choice.body, m_Direction, FrameCounterOf(this), GetActionAnimation(), mountAction,
                            m_ActionRepeatsLeft, RunningOf(this), this, entry, frame);
            CAnimationEntry mountEntry = GetAnimationEntry(entry);
            if (mountEntry.IsValid() && mountEntry.FrameCount() > 0) {
                frame = std::min<int32_t>(frame, mountEntry.FrameCount() - 1);
                AnimFrame mountFrame;
                if (mountEntry.GetFrame(frame, mountFrame)) {
                    uint16_t mountHue = choice.hue;
                    if (player) {
                        if (forced.forced) mountHue = forced.hue;
                    } else if (PlayerIsGhost() || IsGhost()) {
                        mountHue = kGhostHue;
                    }
                    if (!(player && (hidden || IsGhost())))
                        DrawShadowRuns(mirrored, anchor.x, anchor.y, clip, mountFrame.runs);
                    DrawHuedFrameRuns(mirrored, mountHue, anchor.x, anchor.y, clip, mountEntry.Palette(),
                                      mountFrame.runs);
                }
            }
        }
        hue = ResolvedHue(this, forced, baseHue);
        ref = SelectMobileFrame(this, m_Graphic, animBody);
        if (ref.status != kFrameFound) return;
    }

    DrawHuedFrameRuns(mirrored, hue, anchor.x, anchor.y - lift, clip, ref.entry.Palette(), ref.frame.runs);

    if (table.IsHuman(animBody)) {
        ForEachWornItem(this, true, [&](int, CItem* item, int32_t anim, uint16_t itemHue) {
            int32_t entryAnim = 0;
            FrameRef worn = SelectMobileFrame(this, anim, entryAnim);
            if (worn.status != kFrameFound) return;
            uint16_t h = forced.forced ? forced.hue : itemHue;
            if (!player && (PlayerIsGhost() || IsGhost()) && !forced.kept)
                h = kGhostHue;
            else if (h != kGhostHue && (item->GetTiledataFlags() & kFlagPartialHue))
                h |= 0x8000;
            DrawHuedFrameRuns(mirrored, h, anchor.x, anchor.y - lift, clip, worn.entry.Palette(),
                              worn.frame.runs);
        });
    }
    DrawAttachedEffects(this, clip);
}

void CMobile::UpdateScreenRect() {
    m_DrawnBoxCount = 0;
    if (IsMobileSeated(this)) {
        UpdateSeatedRect();
        return;
    }
    const bool player = IsPlayer();
    BodyFrame measured;
    if (!MeasureBodyFrame(this, measured, m_ScreenRect)) return;
    const Anchor& anchor = measured.anchor;
    const FrameRef& ref = measured.ref;
    const int32_t body = measured.body, animBody = measured.animBody;
    const bool mirrored = Mirrored(this);
    const AnimFrame& f = ref.frame;
    const int32_t centreOffset = mirrored ? f.width - f.centreX : f.centreX;
    Rect rect;
    rect.left = anchor.x - centreOffset - 1;
    rect.right = rect.left + f.width;
    rect.top = anchor.y - f.centreY - f.height - 1;
    rect.bottom = f.centreY >= 0 ? anchor.y : anchor.y - f.centreY - 1;
    m_CellShift = CellShiftFor(rect.right, anchor.x);
    const bool hidden = (m_StatusFlags & kStatusHidden) != 0;
    if (HasShadow(body)) {
        if (!player) {
            rect.right += f.height / 2;
            rect.left = anchor.x - centreOffset - 21;
        } else if (!hidden && !IsGhost()) {
            rect.right += f.height / 2;
        }
    }
    // The worn items' frames, looked up once for the rectangle and the figure's box.
    Rect worn;
    if (GetMobTypeTable()->IsHuman(animBody)) {
        JoinWornFrames(this, anchor, mirrored, rect, worn);
        if (CItem* mount = GetLayer(kLayerMount)) {
            const MountChoice choice = ChooseMount(mount);
            if (choice.record) {
                Rect mountRect;
                GetMountRect(choice.graphic, anchor.x, anchor.y, mountRect);
                rect = BoundingRect(rect, mountRect);
            } else {
                JoinMountFrame(this, choice.body, anchor, mirrored, rect);
            }
        }
    }
    GrowByAttachedEffects(this, rect);
    m_ScreenRect = rect;
    FindDrawnBoxes(this, ref.frame, worn, HasShadow(body) && !(player && (hidden || IsGhost())));
}

int32_t CMobile::GetDrawnBoxes(Rect (&boxes)[2]) const {
    const Rect& r = m_ScreenRect;
    const Rect& of = m_DrawnBoxesOf;
    if (m_DrawnBoxCount == 0 || r.left != of.left || r.top != of.top || r.right != of.right ||
        r.bottom != of.bottom)
        return 0;
    for (int32_t i = 0; i < m_DrawnBoxCount; ++i)
        boxes[i] = m_DrawnBoxes[i];
    return m_DrawnBoxCount;
}

void CMobile::PrepareDrawFrame(Rect& out) {
    if (IsMobileSeated(this)) {
        UpdateSeatedRect();
        return;
    }
    // The screen rectangle's bounds without its margins and its shadow, written to out; the
    // mount's frame is that of the body its graphic carries.
    BodyFrame measured;
    if (!MeasureBodyFrame(this, measured, out)) return;
    const Anchor& anchor = measured.anchor;
    const bool mirrored = Mirrored(this);
    Rect rect = Offset(FrameBox(measured.ref.frame, mirrored), anchor.x, anchor.y);
    if (measured.ref.frame.centreY >= 0) rect.bottom = anchor.y;
    m_CellShift = CellShiftFor(rect.right, anchor.x);
    if (GetMobTypeTable()->IsHuman(measured.animBody)) {
        Rect worn;
        JoinWornFrames(this, anchor, mirrored, rect, worn);
        if (const CItem* mount = GetLayer(kLayerMount)) {
            const int32_t mountBody = GetMountBody(mount->m_Graphic);
            const uint16_t fixed = AliasedMountGraphic(mountBody);
            JoinMountFrame(this, fixed ? GetStaticTiledata(fixed).animation : mountBody, anchor, mirrored,
                           rect);
        }
    }
    GrowByAttachedEffects(this, rect);
    out = rect;
}

void CMobile::GetDrawAnchor(int32_t& x, int32_t& y) {
    const Anchor anchor = MobileAnchor(this);
    x = anchor.x;
    y = anchor.y;
}

int32_t CMobile::GetArtImageId() const {
    const int32_t art = GetBodyStatuetteArt(m_Graphic);
    return art ? art + kFirstStaticArt : -1;
}

bool HitTestMobileFrames(CMobile* mobile, int32_t px, int32_t py) {
    if (!mobile || mobile->m_Graphic >= 1000) return false;
    const Anchor anchor = MobileAnchor(mobile);
    const bool mirrored = Mirrored(mobile);
    int32_t body = mobile->m_Graphic;
    if (body == 402 || body == 403) body -= 2;
    int32_t animBody = 0;
    // The pick must not change what the mobile shows: the stored action is put back.
    const uint16_t action = mobile->m_Action;
    FrameRef ref = SelectMobileFrame(mobile, body, animBody);
    // Tested where the drawing puts them: a rider's body and worn items sit the mount's lift
    // higher, and the mount is part of the figure only for a human body.
    CItem* mount = mobile->GetLayer(kLayerMount);
    const bool human = GetMobTypeTable()->IsHuman(animBody);
    MountChoice choice;
    if (mount) choice = ChooseMount(mount);
    const int32_t bodyY = anchor.y - (mount ? choice.lift : 0);
    bool hit =
        ref.status == kFrameFound && HitTestFrameRuns(px, py, mirrored, anchor.x, bodyY, ref.frame.runs);
    if (!hit && human) {
        ForEachWornItem(mobile, true, [&](int, CItem*, int32_t anim, uint16_t) {
            if (hit) return;
            int32_t entryAnim = 0;
            FrameRef worn = SelectMobileFrame(mobile, anim, entryAnim);
            hit = worn.status == kFrameFound &&
                  HitTestFrameRuns(px, py, mirrored, anchor.x, bodyY, worn.frame.runs);
        });
    }
    if (!hit && human && mount) {
        uint16_t mountAction = MountAction(choice, mobile->m_Action);
        int32_t entry = 0, frame = 0;
        SelectAnimation(choice.body, mobile->m_Direction, FrameCounterOf(mobile),
                        mobile->GetActionAnimation(), mountAction, mobile->m_ActionRepeatsLeft,
                        RunningOf(mobile), mobile, entry, frame);
        CAnimationEntry mountEntry = GetAnimationEntry(entry);
        AnimFrame mountFrame;
        if (mountAction != 13 && mountEntry.IsValid() && mountEntry.FrameCount() > 0 &&
            mountEntry.GetFrame(std::min<int32_t>(frame, mountEntry.FrameCount() - 1), mountFrame))
            hit = HitTestFrameRuns(px, py, mirrored, anchor.x, anchor.y, mountFrame.runs);
    }
    mobile->m_Action = action;
    return hit;
}

// ---- corpses ----------------------------------------------------------------------------

namespace {

Anchor CorpseAnchor(const CCorpse* corpse) {
    Anchor a;
    a.x = (corpse->m_X + g_MapWidth - corpse->m_Y) * 22 + 1;
    a.foot = (corpse->m_X + corpse->m_Y) * 22 - corpse->m_Z * 4 + 20;
    a.y = a.foot;
    return a;
}

FrameRef CorpseFrame(int32_t body, uint8_t direction, int32_t& animBody) {
    int32_t entry = 0, frame = 0;
    animBody = SelectEquipmentAnimation(body, direction, entry, frame);
    return LoadFrame(entry, frame);
}

CItem* CorpseContent(const CCorpse* corpse, int32_t layer) {
    const uint32_t serial = corpse->GetLayerSerial(static_cast<uint8_t>(layer));
    if (!serial) return nullptr;
    for (CStaticObject* content = corpse->m_FirstContent; content; content = content->m_LinkNext)
        if (static_cast<CItem*>(content)->GetSerial() == serial) return static_cast<CItem*>(content);
    return nullptr;
}

// The worn items a corpse shows, in the layer order of its direction.
template <typename Visit> void ForEachCorpseItem(const CCorpse* corpse, bool withHue, Visit&& visit) {
    const auto& order = UsesLayer13Early(CorpseContent(corpse, 13)) ? g_LayerOrderLayer13Early : g_LayerOrder;
    CAliasTable* bodyAliases = BodyAliases();
    CAliasTable* corpseAliases = g_AliasTables.Get(CAliasTables::kCorpse);
    for (int i = 0; i < kLayerOrderLength; ++i) {
        const int layer = order[corpse->m_Direction & 7][i];
        if (layer == 21 || layer == 25) continue;
        CItem* item = CorpseContent(corpse, layer);
        if (!item) continue;
        int32_t anim = ItemAnimation(item);
        uint16_t hue = item->m_Hue;
        if (withHue && bodyAliases && HasAliasEntry(corpseAliases, anim)) {
            if (hue == 0)
                hue = static_cast<uint16_t>(corpseAliases->GetAliasHue(static_cast<uint16_t>(anim)));
            anim = bodyAliases->ResolveAlias(static_cast<uint16_t>(anim), 0);
        }
        if (anim < 400 || anim > 999) continue;
        visit(item, anim, hue);
    }
}

} // namespace

void CCorpse::UpdateScreenRect() {
    const Anchor anchor = CorpseAnchor(this);
    m_FootLine = anchor.foot;
    int32_t animBody = 0;
    FrameRef ref = CorpseFrame(m_Amount, m_Direction, animBody);
    if (ref.status != kFrameFound) {
        if (ref.status != kFrameBeyond) m_ScreenRect = Rect{anchor.x, anchor.y, anchor.x, anchor.y};
        return;
    }
    const bool mirrored = g_AnimDirectionMirrored[m_Direction & 7] != 0;
    Rect rect = Offset(FrameBox(ref.frame, mirrored), anchor.x, anchor.y);
    m_CellShift = CellShiftFor(rect.right, anchor.x);
    if (GetMobTypeTable()->IsHuman(animBody)) {
        ForEachCorpseItem(this, false, [&](CItem*, int32_t anim, uint16_t) {
            int32_t itemBody = 0;
            FrameRef worn = CorpseFrame(anim, m_Direction, itemBody);
            if (worn.status == kFrameFound)
                rect = BoundingRect(rect, Offset(FrameBox(worn.frame, mirrored), anchor.x, anchor.y));
        });
    }
    m_ScreenRect = rect;
}

void CCorpse::Draw(const Rect& givenClip) {
    CAliasTable* corpseAliases = g_AliasTables.Get(CAliasTables::kCorpse);
    uint16_t hue = BaseHue(this, corpseAliases, m_Amount);
    if (m_Amount >= 1000) return;
    if (IsCorpseShowingDeath(this)) return;
    if (m_StatusFlags & kStatusHidden) hue = kGhostHue;
    const Anchor anchor = CorpseAnchor(this);
    m_FootLine = anchor.foot;
    Rect clip = givenClip;
    if (!g_DrawingSlice) clip.bottom = std::min(clip.bottom, m_FootLine - g_ViewScrollY);
    if (clip.IsEmpty()) return;
    int32_t animBody = 0;
    FrameRef ref = CorpseFrame(m_Amount, m_Direction, animBody);
    if (ref.status != kFrameFound) return;
    if (PlayerIsGhost()) hue = kGhostHue;
    const bool mirrored = g_AnimDirectionMirrored[m_Direction & 7] != 0;
    DrawHuedFrameRuns(mirrored, hue, anchor.x, anchor.y, clip, ref.entry.Palette(), ref.frame.runs);
    if (!GetMobTypeTable()->IsHuman(animBody)) return;
    ForEachCorpseItem(this, true, [&](CItem* item, int32_t anim, uint16_t itemHue) {
        int32_t itemBody = 0;
        FrameRef worn = CorpseFrame(anim, m_Direction, itemBody);
        if (worn.status != kFrameFound) return;
        uint16_t h = itemHue;
        if (PlayerIsGhost())
            h = kGhostHue;
        else if (item->GetTiledataFlags() & kFlagPartialHue)
            h |= 0x8000;
        DrawHuedFrameRuns(mirrored, h, anchor.x, anchor.y, clip, worn.entry.Palette(), worn.frame.runs);
    });
}

bool HitTestCorpseFrame(CCorpse* corpse, int32_t px, int32_t py) {
    if (!corpse || corpse->m_Amount > 999) return false;
    const Anchor anchor = CorpseAnchor(corpse);
    int32_t animBody = 0;
    FrameRef ref = CorpseFrame(corpse->m_Amount, corpse->m_Direction, animBody);
    if (ref.status != kFrameFound) return false;
    return HitTestFrameRuns(px, py, g_AnimDirectionMirrored[corpse->m_Direction & 7] != 0, anchor.x, anchor.y,
                            ref.frame.runs);
}
