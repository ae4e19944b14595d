/*
 * Shows a mobile's body and worn items in a window and turns mouse input on that picture into
 * moving, lifting, targeting and using. Changes elsewhere just mark the window, and the next Draw
 * or HitTest repaints frame 0 through Redraw; frame 1 holds the minimized picture. Redraw and
 * LayerAt share the layer order and the art lookup, so a click finds the item that is seen on top.
 * A press stores its point, click state and m_TargetLayer, and the drag, tick, leave and release
 * handlers decide from these whether it was a drag, a single click or a double click.
 */
#include "windows/paperdoll.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/alias_tables.h"
#include "base/tick.h"
#include "community/party.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "housing/house_designer.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/traffic_cipher.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/context_menu.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/scene_object.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kOwnBackground = 2000;
constexpr int32_t kOtherBackground = 2001;
constexpr int32_t kScrollArt = 2002;
constexpr int32_t kMinimizedArt = 2030;
constexpr int32_t kVirtueArt = 113;
constexpr int32_t kBoxArt = 9028;
constexpr int32_t kBoxBackArt = 9274;
constexpr int32_t kCombatBookButtonArt = 11060;
constexpr int32_t kCombatBookArt = 11010;
constexpr int32_t kMaleBodyArt = 12;
constexpr int32_t kFemaleBodyArt = 13;
constexpr int32_t kSpectreBody = 987;
constexpr int32_t kSpectreOverlayArt = 50987;
constexpr int32_t kSpectreHue = 1002;
// Worn art is a base plus the item's animation: animation 500 is picture 50500 on a male body and
// 60500 on a female one.
constexpr int32_t kMaleArtBase = 50000;
constexpr int32_t kFemaleArtBase = 60000;
constexpr int32_t kFemaleAliasShift = 10000;
constexpr int32_t kBodyX = 8, kBodyY = 19;
constexpr int32_t kBackpackX = 3;
constexpr int32_t kNameWrap = 186;
constexpr int32_t kNameFont = 1;
constexpr int32_t kNameHue = 902;
constexpr int32_t kNameLineHeight = 13;
constexpr int32_t kNameBottomMargin = 22;
constexpr int32_t kDragSlop = 4;
constexpr int32_t kCursorTarget = 19;
constexpr int32_t kBarkHue = 995;
constexpr int32_t kBarkFont = 3;
constexpr int32_t kVirtueGumpId = 461;
constexpr uint16_t kGhostUsableGraphic = 51;
constexpr uint8_t kFemaleStatusFlag = 0x02;
constexpr uint32_t kPartialHueFlag = 0x40000;
constexpr int32_t kBackpackLayer = 21;
constexpr int32_t kPreviewLayerLast = 24;
// Entries of the draw order from this value up stand for no layer; Redraw and LayerAt both pass
// over them.
constexpr int32_t kSkip = 25;

// Ids 65526 and above stand for no picture in the animation word.
constexpr int32_t kLastAnimation = 65525;

// One small box at the left edge of the player's own paperdoll: its top row and the layer whose
// item it shows. Redraw and LayerAt use the same table, so the boxes are hit where they are drawn.
struct SideBox {
    int32_t y;
    int32_t layer;
};
constexpr SideBox kSideBoxes[] = {{75, 18}, {96, 10}, {117, 8}, {138, 14}};

struct ButtonRow {
    int32_t y;
    int32_t normal, pressed, hover;
    GumpCallback callback;
};

// Takes 64 bits so that the range is checked before the cast; -1 is refused instead of turning
// into 4294967295. Art without any area counts as missing.
bool GumpArtExists(int64_t id) {
    if (id < 0 || id > UINT32_MAX) return false;
    int32_t w = 0, h = 0;
    return GetGumpArtSize(static_cast<uint32_t>(id), w, h) && w > 0 && h > 0;
}

// An empty layer gives -1, which GetPaperdollArtId answers with no picture, so callers need no
// null test of their own.
int32_t AnimationOf(const CItem* item) {
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : -1;
}

// Besides choosing the routine this sets the global g_DrawHue, so the result must be used before
// another hue is chosen. Hues count from 1 and zero means unhued: hue 1 becomes index 0, and the
// mask drops the top two bits, so 0x8001 gives index 0 as well.
SpanRoutine ItemSpan(uint16_t hue, uint32_t tileFlags, bool translucent) {
    if (hue == 0) return translucent ? OpaqueTranslucentSpan : CopyOpaqueSpan;
    g_DrawHue = (hue - 1) & 0x3FFF;
    if (tileFlags & kPartialHueFlag)
        return translucent ? OpaquePartialHuedTranslucentSpan : OpaquePartialHueSpan;
    return translucent ? OpaqueHuedTranslucentSpan : OpaqueHueSpan;
}

// A negative art id draws nothing, so a failed lookup can be passed straight in. The caller's clip
// is cut down to the frame, which keeps the drawing inside the pixel buffer.
void DrawArtInto(CPixelBuffer* frame, SpanRoutine span, int64_t art, int32_t x, int32_t y,
                 const Rect* clip = nullptr) {
    if (!frame || art < 0 || art > UINT32_MAX) return;
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    DrawGumpArtClipped(span, static_cast<uint32_t>(art), clip ? IntersectRect(*clip, whole) : whole, x, y,
                       frame->Pixels(), frame->Width(), frame->Height());
}

// The temporary item of the drop preview goes back to its pool however the repaint ends.
struct PooledItemGuard {
    CItem* item = nullptr;
    PooledItemGuard() = default;
    PooledItemGuard(const PooledItemGuard&) = delete;
    PooledItemGuard& operator=(const PooledItemGuard&) = delete;
    ~PooledItemGuard() {
        if (item && IsValidObject(item)) item->Destroy();
    }
};

// All four edges belong to the box: 80 to 112 covers 33 columns. A caller that adds a width to the
// left edge has to subtract one to stop at the last column.
bool InBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The body picture of the paperdoll: art 12 or 13, its hue and whether the hue is partial.
struct BodyPicture {
    int32_t body = 0;
    int32_t art = -1;
    uint16_t hue = 0;
    bool partial = true;
};

// Without a mobile the result keeps body 0 and art -1, which draws no body.
BodyPicture BodyPictureOf(const CMobile* mobile) {
    BodyPicture picture;
    if (!mobile) return picture;
    // Bodies the installation lacks are drawn as their "body.def" alias.
    picture.body = mobile->m_Graphic;
    picture.hue = mobile->m_Hue;
    if (const CAliasTable* bodies = g_AliasTables.Get(CAliasTables::kBody);
        bodies && bodies->HasAlias(mobile->m_Graphic)) {
        picture.body = bodies->ResolveAlias(mobile->m_Graphic, 0);
        // The mobile's own hue wins; the alias hue serves just for an unhued mobile.
        if (picture.hue == 0) picture.hue = static_cast<uint16_t>(bodies->GetAliasHue(mobile->m_Graphic));
    }
    const bool femaleFlag = (mobile->m_StatusFlags & kFemaleStatusFlag) != 0;
    switch (picture.body) {
    case 400:
    case 402:
    case 744:
        picture.art = kMaleBodyArt;
        break;
    case 401:
    case 403:
    case 745:
        picture.art = kFemaleBodyArt;
        break;
    case kSpectreBody:
        picture.art = femaleFlag ? kFemaleBodyArt : kMaleBodyArt;
        // The body takes a fixed hue here. The mobile's own hue is not lost: Redraw puts it on the
        // overlay picture instead.
        picture.hue = kSpectreHue;
        break;
    // Any other body is shown as a plain human one, chosen by the status flag, and its hue covers
    // the whole picture instead of part of it.
    default:
        picture.art = femaleFlag ? kFemaleBodyArt : kMaleBodyArt;
        picture.partial = false;
        break;
    }
    return picture;
}

} // namespace

// Finds the picture for a worn item, or -1 when there is none. The steps build on each other:
// female art if it exists, otherwise male, then the replacement for layer 4, then the alias of a
// picture that is still missing. The hue is in and out: an alias may fill in a zero hue, so
// callers pass a local copy rather than the item's own field.
int32_t GetPaperdollArtId(int32_t animation, bool female, bool robeUnderCloak, int32_t layer, uint16_t& hue) {
    if (animation <= 0 || animation > kLastAnimation) return -1;
    // Kept in 32 bits: a high animation word must not wrap into unrelated art.
    int64_t id = kMaleArtBase + static_cast<int64_t>(animation);
    if (female && GumpArtExists(kFemaleArtBase + static_cast<int64_t>(animation)))
        id = kFemaleArtBase + static_cast<int64_t>(animation);
    // Applies when the item on layer 3 has animation 476. An item on layer 4 with animation 423
    // then changes from 50423 to 59992, or from 60423 to 59998 where the female art exists.
    if (layer == 4 && robeUnderCloak) {
        static constexpr int32_t kReplacements[][2] = {
            {50423, 59992}, {50487, 59991}, {50488, 59990}, {50489, 59989}, {50552, 59988},
            {60423, 59998}, {60487, 59997}, {60488, 59996}, {60489, 59995}, {60552, 59994}};
        for (const auto& pair : kReplacements)
            if (id == pair[0]) {
                id = pair[1];
                break;
            }
    }
    // The alias table has 16-bit keys. Without the upper limit, id 65536 (female base plus
    // animation 5536) would be looked up as 0.
    if (!GumpArtExists(id) && id <= 0xFFFF) {
        const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kGump);
        const auto key = static_cast<uint16_t>(id);
        if (aliases && aliases->HasAlias(key)) {
            if (hue == 0) hue = static_cast<uint16_t>(aliases->GetAliasHue(key));
            id = aliases->ResolveAlias(key, 0);
            // An alias may lead to a male picture. For a female body 50400 then becomes 60400,
            // provided that picture exists.
            if (id < kFemaleArtBase && female && GumpArtExists(id + kFemaleAliasShift))
                id += kFemaleAliasShift;
        }
    }
    return GumpArtExists(id) ? static_cast<int32_t>(id) : -1;
}

CPaperdollGump::CPaperdollGump(int32_t x, int32_t y, CSceneObject* mobile, int32_t artId, const char* title,
                               uint8_t flag)
    : m_Flag(flag) {
    m_TypeName = "paperdoll gump";
    m_Title = title ? std::string(title).substr(0, kPaperdollTitleBytes - 1) : std::string();
    int32_t minimized = 0;
    PendingPlacement pending;
    // The order of the tests matters: outside desktop loading no pending placement is asked for.
    // One that is found replaces the caller's position.
    if (g_DesktopLoading && TakePendingPaperdollPlacement(pending)) {
        x = pending.x;
        y = pending.y;
        minimized = pending.minimized == 1;
        m_FromDesktop = 1;
    }
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Object = mobile;
    m_ArtId = artId;
    // Settled once, at creation. It decides the background, the side boxes, the extra buttons and
    // whether items can be lifted without m_ItemDragAllowed.
    m_Own = mobile && g_Player && mobile == static_cast<CSceneObject*>(g_Player);
    GetGumpArtSize(kOwnBackground, m_Width, m_Height);
    m_Pitch = m_Width;
    GetGumpArtSize(kMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    AllocateFrames(2);
    // Both frames are sized from their art, and the clamp keeps the sizes within the 16 bits that
    // the buffer takes. Frame 0 stays empty until the first repaint, while frame 1 is drawn here
    // once.
    SetFrameBuffer(0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(m_Width, 0, 0xFFFF)),
                                                     static_cast<uint16_t>(std::clamp(m_Height, 0, 0xFFFF))));
    auto small =
        std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(m_MinimizedWidth, 0, 0xFFFF)),
                                       static_cast<uint16_t>(std::clamp(m_MinimizedHeight, 0, 0xFFFF)));
    DrawArtInto(small.get(), CopyOpaqueSpan, kMinimizedArt, 0, 0);
    SetFrameBuffer(1, std::move(small));

    const auto add = [this](const ButtonRow& row) {
        auto* button =
            new CButtonGump(185, row.y, 0, kPushButton, 0, row.callback, row.normal, row.pressed, 0);
        button->m_HoverArt = row.hover;
        CGump::Attach(button, this, 0);
        return button;
    };
    add({233, 2027, 2028, 2029, static_cast<GumpCallback>(&CButtonActionsGump::OpenStatusCallback)});
    if (m_Own) {
        // Bit 0 of the flag means war mode. The three pictures chosen here are the same ones that
        // SetWarModeArts switches between later.
        const bool war = (flag & 1) != 0;
        m_WarButton = add({205, war ? 2024 : 2021, war ? 2025 : 2022, war ? 2026 : 2023,
                           static_cast<GumpCallback>(&CButtonActionsGump::ToggleWarModeCallback)});
        add({124, 2012, 2013, 2014, static_cast<GumpCallback>(&CButtonActionsGump::OpenJournalCallback)});
        add({151, 2015, 2016, 2017, static_cast<GumpCallback>(&CButtonActionsGump::OpenSkillsCallback)});
        add({179, 22450, 22452, 22451, static_cast<GumpCallback>(&CButtonActionsGump::OpenGuildCallback)});
        add({71, 2006, 2007, 2008, static_cast<GumpCallback>(&CButtonActionsGump::OpenOptionsCallback)});
        add({44, 2031, 2032, 2033, static_cast<GumpCallback>(&CButtonActionsGump::RequestHelpCallback)});
        add({98, 2009, 2010, 2011, static_cast<GumpCallback>(&CButtonActionsGump::ConfirmQuitCallback)});
        CGump::Attach(new CButtonGump(223, 258, 245, 280, 0, kPushButton, 0,
                                      static_cast<GumpCallback>(&CGump::Minimize), 0),
                      this, 0);
    }
    // Comes last, when both frames and all the buttons exist.
    if (minimized) Minimize();
}

CPaperdollGump::~CPaperdollGump() = default;

void CPaperdollGump::LeaveOwnerLists() {
    // Its texts close with it at once, also when it ends inside its own entry point.
    CloseTopLevel([this](CGump* gump) { return gump->IsBarkGump() && gump->GetTiedGump() == this; });
}

// The mobile can go while its window stays open, so each use asks again and has to cope with null.
CMobile* CPaperdollGump::GetMobile() const {
    if (!m_Object || !IsValidObject(m_Object) || !m_Object->IsMobile()) return nullptr;
    return static_cast<CMobile*>(static_cast<CItem*>(m_Object.Get()));
}

// Just leaves a mark, so several changes between two draws cost a single repaint.
void CPaperdollGump::Invalidate() {
    m_NeedsRepaint = 1;
}

void CPaperdollGump::SetWarModeArts(bool war) {
    if (!m_WarButton || !IsValidObject(m_WarButton)) return;
    m_WarButton->m_ArtId = war ? 2024 : 2021;
    m_WarButton->m_PressedArt = war ? 2025 : 2022;
    m_WarButton->m_HoverArt = war ? 2026 : 2023;
}

// Other gumps and the paperdolls of other mobiles are ignored, so callers may pass any gump, or
// null.
void SetPaperdollWarModeArts(CGump* gump, bool war) {
    if (gump && gump->IsPaperdollGump() && g_Player && gump->m_Object == static_cast<CSceneObject*>(g_Player))
        static_cast<CPaperdollGump*>(gump)->SetWarModeArts(war);
}

void InvalidatePaperdollsOf(const CItem* mobile) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump() && gump->m_Object == mobile)
            static_cast<CPaperdollGump*>(gump)->Invalidate();
}

void InvalidateAllPaperdolls() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump()) static_cast<CPaperdollGump*>(gump)->Invalidate();
}

// Draws the box, then the item's picture centred by its visible pixels rather than by its full
// size. The art is first drawn into a scratch buffer, where the area of nonzero pixels is
// measured. In a box 20 wide at x 2, a visible part 10 wide starts at 2 + 10 - 5 = 7. Without an
// item the box stays empty.
void CPaperdollGump::DrawEquipmentBox(int32_t x, int32_t y, const CItem* item) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    int32_t boxWidth = 0, boxHeight = 0;
    GetGumpArtSize(kBoxArt, boxWidth, boxHeight);
    const Rect box{x, y, x + boxWidth, y + boxHeight};
    DrawArtInto(frame, CopyOpaqueSpan, kBoxBackArt, x, y, &box);
    DrawArtInto(frame, CopyOpaqueSpan, kBoxArt, x, y);
    if (!item) return;
    const ArtData art = item->GetArtImage();
    int32_t width = 0, height = 0;
    if (art.empty() || !GetArtSize(art, width, height) || width <= 0 || height <= 0) return;
    std::vector<uint16_t> scratch(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SpanRoutine span = CopySpan;
    const uint16_t hue = item->m_ShownHue;
    if (hue != 0) {
        // Hues above 60000 all use index 1; the others are shifted down by one, as they count from
        // 1.
        g_DrawHue = hue > 60000 ? 1 : hue - 1;
        span = (item->GetTiledataFlags() & kPartialHueFlag) ? PartialHueSpan : HueSpan;
    }
    SetArtTarget(scratch.data(), width, height);
    DrawArt(span, art, 0, 0);
    // The edges start inside out, so the first visible pixel sets all four. If none is found,
    // right stays at -1 and nothing is copied.
    int32_t left = width, top = height, right = -1, bottom = -1;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            if (scratch[static_cast<size_t>(row) * width + column]) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    if (right < 0) return;
    // Static art is kept in 555; gump art and the frame are already in the screen's format.
    if (g_OptionUse565)
        for (uint16_t& pixel : scratch)
            pixel = ConvertTo565(pixel);
    // Both edges are inclusive: columns 10 to 29 make a width of 20.
    const int32_t shownWidth = right - left + 1, shownHeight = bottom - top + 1;
    const int32_t toX = x + boxWidth / 2 - shownWidth / 2, toY = y + boxHeight / 2 - shownHeight / 2;
    const Rect clip{0, 0, frame->Width(), frame->Height()};
    // The source begins at the first visible row and column, but its rows still lie a full art
    // width apart, so width is passed and not shownWidth.
    BlitPixelsClipped(CopyOpaqueSpan, scratch.data() + static_cast<size_t>(top) * width + left,
                      Rect{std::max(clip.left, toX), std::max(clip.top, toY),
                           std::min(clip.right, toX + shownWidth), std::min(clip.bottom, toY + shownHeight)},
                      width, shownHeight, toX, toY, frame->Pixels(), frame->Width(), frame->Height());
}

// Repaints frame 0 from back to front, since later pictures cover earlier ones: background, name,
// scrolls and boxes, then the body, then the layers in their draw order. Without a valid mobile
// just the background, the name and the fixed art appear.
void CPaperdollGump::Redraw() {
    m_NeedsRepaint = 0;
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // Zero is the transparent value that HitTest looks for, so stale pixels would still catch the
    // mouse.
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), 0);
    CMobile* mobile = GetMobile();

    const BodyPicture picture = BodyPictureOf(mobile);
    DrawArtInto(frame, CopyOpaqueSpan, m_Own ? kOwnBackground : kOtherBackground, 0, 0);
    const Rect nameClip{0, 0, frame->Width(), std::max(0, frame->Height() - kNameBottomMargin)};
    DrawFontTextWrapped(39, m_Own ? 264 : 263, kNameFont, kNameHue, m_Title.c_str(), kNameWrap,
                        frame->Pixels(), frame->Width(), nameClip, 0, kNameLineHeight, false);
    if (mobile) {
        DrawArtInto(frame, CopyOpaqueSpan, kScrollArt, 23, 196);
        if (m_Own) {
            DrawArtInto(frame, CopyOpaqueSpan, kScrollArt, 37, 196);
            for (const SideBox& box : kSideBoxes)
                DrawEquipmentBox(2, box.y, mobile->m_Layers[box.layer]);
        }
    }
    DrawArtInto(frame, CopyOpaqueSpan, kVirtueArt, 80, 4);

    SpanRoutine bodySpan = CopyOpaqueSpan;
    if (picture.hue != 0) {
        g_DrawHue = (picture.hue - 1) & 0x3FFF;
        bodySpan = picture.partial ? OpaquePartialHueSpan : OpaqueHueSpan;
    }
    DrawArtInto(frame, bodySpan, picture.art, kBodyX, kBodyY);
    // Body 987 comes only from a mobile, as the default is 0, so the mobile can be used here
    // without another test.
    if (picture.body == kSpectreBody) {
        SpanRoutine overlay = CopyOpaqueSpan;
        if (mobile->m_Hue != 0) {
            g_DrawHue = (mobile->m_Hue - 1) & 0x3FFF;
            overlay = OpaquePartialHueSpan;
        }
        DrawArtInto(frame, overlay, kSpectreOverlayArt, kBodyX, kBodyY);
    }
    // Taken from the body art and not from the status flag, so the clothes match the body that was
    // drawn: body 401 is female whatever the flag says.
    const bool female = picture.art == kFemaleBodyArt;

    if (mobile) {
        // The held item is tried on in this copy, so the preview takes part in ordering and
        // covering while the mobile's own layers stay as they are.
        CItem* copy[kLayerCount];
        std::copy(std::begin(mobile->m_Layers), std::end(mobile->m_Layers), copy);
        PooledItemGuard temporary;
        const int32_t target = m_TargetLayer;
        const bool previewLayer = target >= 1 && target <= kPreviewLayerLast;
        if (previewLayer && !copy[target] && g_HeldItem.serial) {
            CItem* held = FindObjectBySerial(g_HeldItem.serial);
            // A held item that is no longer among the objects is stood in for by a pooled one. The
            // guard destroys it when this block ends, after its last use in the layer loop.
            if (!held) {
                temporary.item =
                    CreatePooledItem(g_HeldItem.serial, g_HeldItem.graphic, g_HeldItem.graphicOffset);
                held = temporary.item;
            }
            copy[target] = held;
        }
        uint8_t order[kPaperdollOrderLength];
        BuildLayerDrawOrder(order, copy);
        const bool robeUnderCloak = AnimationOf(copy[3]) == 476;
        for (const uint8_t layer : order) {
            if (layer >= kSkip) continue;
            const bool covered = IsLayerCovered(layer, copy);
            // Reads the mobile and not the copy. A worn item is therefore drawn solid, and just an
            // empty target layer reaches the branch below, which draws the held item translucent.
            if (const CItem* worn = mobile->m_Layers[layer]) {
                if (covered) continue;
                uint16_t hue = worn->m_Hue;
                const int32_t id = GetPaperdollArtId(AnimationOf(worn), female, robeUnderCloak, layer, hue);
                if (id < 0) continue;
                DrawArtInto(frame, ItemSpan(hue, worn->GetTiledataFlags(), false), id,
                            layer == kBackpackLayer ? kBackpackX : kBodyX, kBodyY);
            } else if (layer == target && !m_PreviewPaused && !covered && g_HeldItem.serial) {
                const int32_t graphic = g_HeldItem.graphic + g_HeldItem.graphicOffset;
                uint16_t hue = g_HeldItem.hue;
                const int32_t id = GetPaperdollArtId(GetStaticTiledata(graphic).animation, female,
                                                     robeUnderCloak, layer, hue);
                if (id < 0) continue;
                DrawArtInto(frame, ItemSpan(hue, GetStaticTiledata(graphic).flags, true), id, kBodyX, kBodyY);
            }
        }
    }

    if (m_Own && (g_ExtendedFeatures || g_EditServerAddress))
        DrawArtInto(frame, CopyOpaqueSpan, kCombatBookButtonArt, 156, 198);
    if (mobile) InvalidateSceneObject(mobile);
}

// Frame 0 is repainted even while the minimized picture shows, so it is ready on restore. The
// children are drawn after the frame and so lie on top of it.
void CPaperdollGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (m_NeedsRepaint) Redraw();
    DrawFrameToLayer(update, m_Minimized ? 1 : 0, true);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

// A point hits where the shown frame has a nonzero pixel, so the mouse passes through the gaps. A
// pending repaint comes first, because the answer is read from the pixels; the minimized frame
// does not change and needs none.
bool CPaperdollGump::HitTest(int32_t x, int32_t y) {
    if (m_NotHittable || x < 0 || y < 0) return false;
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    if (!frame || x >= frame->Width() || y >= frame->Height()) return false;
    if (m_NeedsRepaint && !m_Minimized) Redraw();
    return frame->At(x, y) != 0;
}

// Returns the layer of the item seen at a point of the window, or -1. The occupied side boxes are
// tried first, then the worn items. With withBackpack zero the backpack is ignored, which lets a
// press on it move the window.
int32_t CPaperdollGump::LayerAt(int32_t x, int32_t y, int32_t withBackpack) {
    if (m_Minimized) return -1;
    CMobile* mobile = GetMobile();
    if (!mobile) return -1;
    if (m_Own) {
        int32_t boxWidth = 0, boxHeight = 0;
        GetGumpArtSize(kBoxArt, boxWidth, boxHeight);
        if (x >= 4 && x <= boxWidth)
            for (const SideBox& box : kSideBoxes)
                if (y >= box.y + 2 && y <= box.y + boxHeight - 2 && mobile->m_Layers[box.layer])
                    return box.layer;
    }
    // The female picture has its own art: the hit test reads the art that is drawn.
    const bool female = BodyPictureOf(mobile).art == kFemaleBodyArt;
    uint8_t order[kPaperdollOrderLength];
    BuildLayerDrawOrder(order, mobile->m_Layers);
    const bool robeUnderCloak = AnimationOf(mobile->m_Layers[3]) == 476;
    // Walks the draw order backwards, so the item painted last, on top, is found first.
    for (int32_t i = kPaperdollOrderLength - 1; i >= 0; --i) {
        const int32_t layer = order[i];
        // Hair and beard are passed over, and a click on them reaches whatever lies beneath.
        if (layer >= kSkip || layer == 11 || layer == 16) continue;
        if (layer == kBackpackLayer && !withBackpack) continue;
        const CItem* worn = mobile->m_Layers[layer];
        if (!worn) continue;
        uint16_t hue = worn->m_Hue;
        const int32_t id = GetPaperdollArtId(AnimationOf(worn), female, robeUnderCloak, layer, hue);
        if (id < 0) continue;
        const int32_t left = layer == kBackpackLayer ? kBackpackX : kBodyX;
        if (x <= left - 1 || y <= kBodyY - 1) continue;
        // Only pixels inside the art are read.
        const CGumpArt art = GetGumpArt(static_cast<uint32_t>(id));
        // Turns the window point into a point of the art: 40, 60 becomes 32, 41 for clothing and
        // 37, 41 for the backpack. The test before has ruled out negative values.
        const int32_t ax = x - left, ay = y - kBodyY;
        if (ax >= art.width || ay >= art.height) continue;
        if (GetGumpArtPixel(art, ax, ay) != 0) return layer;
    }
    return -1;
}

// Stores the press for the later handlers. A press that meets no item, or just the backpack,
// leaves m_TargetLayer at -1, and OnMouseDrag then moves the window.
void CPaperdollGump::OnLeftDown(int32_t x, int32_t y) {
    m_MouseDown = 1;
    m_DragStarted = 0;
    m_PressX = x;
    m_PressY = y;
    BringToFront(0);
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    m_TargetLayer = LayerAt(x, y, 0);
}

// A movement of up to 4 pixels still counts as a click; the fifth makes it a drag. Clearing the
// click state means that a lift is tried once for each press.
void CPaperdollGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_MouseDown && m_ClickState != 0 &&
        (std::abs(x - m_PressX) > kDragSlop || std::abs(y - m_PressY) > kDragSlop)) {
        m_DragStarted = 1;
        m_ClickState = 0;
        // Lifting an item can end this window, so the handle is checked before any member is
        // touched again.
        const CObjectHandle<CGump> self(this);
        PickUpLayer();
        if (!IsGumpOpen(self)) return;
    }
    // An empty spot moves the window at once, without waiting for the 4 pixels. After a successful
    // lift m_MouseDown is zero, so the window stays where it is.
    if (m_MouseDown && m_TargetLayer == -1) MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
}

// Once the wait for a second press is over, a lone press is settled: with the button still down it
// lifts the item, otherwise it is a single click at the point of the press.
void CPaperdollGump::OnMouseTick() {
    if (m_ClickState != 1 || !LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    if (m_MouseDown) {
        m_DragStarted = 1;
        PickUpLayer();
    } else {
        SingleClickAt(m_PressX, m_PressY);
    }
}

// No more ticks can be counted on once the mouse is away, so a waiting click is settled now
// instead of after the delay.
void CPaperdollGump::OnMouseLeave() {
    if (m_ClickState == 1) {
        m_ClickState = 0;
        const CObjectHandle<CGump> self(this);
        if (m_MouseDown) {
            m_DragStarted = 1;
            PickUpLayer();
        } else {
            SingleClickAt(m_PressX, m_PressY);
        }
        if (!IsGumpOpen(self)) return;
    }
    CGump::OnMouseLeave();
}

// A finished drag does not click, and state 2 is a double click. State 1 is left alone, so that
// OnMouseTick can still make a single click of it.
void CPaperdollGump::OnLeftUp(int32_t x, int32_t y) {
    m_MouseDown = 0;
    const CObjectHandle<CGump> self(this);
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        DoubleClickAt(x, y);
        if (!IsGumpOpen(self)) return;
    }
    m_TargetLayer = -1;
    m_PreviewPaused = 0;
    ReleaseGumpCapture();
}

void CPaperdollGump::OnMouseOver(int32_t x, int32_t y) {
    if (g_TargetMode)
        SetCursorType(kCursorTarget);
    else
        ResetGameCursor(0);
    CMobile* mobile = GetMobile();
    const int32_t layer = mobile ? LayerAt(x, y, m_Own) : -1;
    const CItem* item = layer >= 0 && layer < kLayerCount ? mobile->m_Layers[layer] : nullptr;
    if (!item) {
        HideItemProps();
        return;
    }
    // Asks just when the item changes, so moving over the same item does not show its properties
    // anew.
    if (GetItemPropsSerial() != item->GetSerial()) ShowItemProps(item->GetSerial(), 0, 1);
}

// Lifts the item of the pressed layer. On another mobile's paperdoll this needs m_ItemDragAllowed,
// and a ghost or an unfinished pick-up prevents it. A lift also clears the press, so the release
// that follows makes no click.
void CPaperdollGump::PickUpLayer() {
    const int32_t layer = m_TargetLayer;
    CMobile* mobile = GetMobile();
    // A press never lifts the backpack, the hair or the beard.
    if (!mobile || layer < 0 || layer >= kLayerCount || layer == 11 || layer == 16 || layer == kBackpackLayer)
        return;
    CItem* item = mobile->m_Layers[layer];
    if (!item || (!m_Own && !m_ItemDragAllowed) || PlayerIsGhost() || g_HeldItem.pickUpPending) return;
    PickUpItem(item, 0);
    Invalidate();
    m_MouseDown = 0;
    m_DragStarted = 0;
    m_ClickState = 0;
}

void CPaperdollGump::SingleClickAt(int32_t x, int32_t y) {
    CMobile* mobile = GetMobile();
    if (!mobile) return;
    const int32_t layer = LayerAt(x, y, 1);
    if (layer >= 0 && layer < kLayerCount && mobile->m_Layers[layer]) {
        CItem* item = mobile->m_Layers[layer];
        // While targeting, the item goes to the callback and the click does nothing else.
        if (g_TargetMode && g_TargetCallback && !g_HouseDesigner) {
            g_TargetCallback(item);
            return;
        }
        // The two sides must agree: with the option on shift has to be held, with it off shift
        // must be up. The ordinary single click follows in both cases.
        if (IsShiftHeld() == (g_OptionShiftForContext != 0) && (g_ContextMenusEnabled || g_EditServerAddress))
            RequestContextMenu(item->GetSerial());
        SingleClickObject(item);
        return;
    }
    const int32_t scrollWidth = GetGumpArtWidth(kScrollArt), scrollHeight = GetGumpArtHeight(kScrollArt);
    const char* text = nullptr;
    // The second scroll is drawn 14 pixels to the right of the first and overlaps it; the first
    // test wins where both match.
    if (InBox(x, y, 23, 196, 18 + scrollWidth, 196 + scrollHeight))
        text = "Character Profile";
    else if (m_Own && InBox(x, y, 38, 196, 32 + scrollWidth, 196 + scrollHeight))
        text = "Party Manifest";
    CItem* backpack = g_Player ? g_Player->GetLayer(kBackpackLayer) : nullptr;
    if (!text || !backpack) return;
    auto* bark = new CBarkGump(backpack, text, kBarkHue, kBarkFont, this, 0);
    if (!bark->IsDiscarded()) return;
    // The backpack lies in the player, whose own window is none: the player speaks instead.
    delete bark;
    bark = new CBarkGump(g_Player, text, kBarkHue, kBarkFont, this, 0);
    if (bark->IsDiscarded()) delete bark;
}

// Tries the areas in a fixed order and stops at the first that matches. The minimized case comes
// before them, because the positions below belong to the full picture.
void CPaperdollGump::DoubleClickAt(int32_t x, int32_t y) {
    if (g_TargetMode) return;
    if (m_Minimized) {
        Restore();
        return;
    }
    CMobile* mobile = GetMobile();
    if (!mobile) return;
    if (InBox(x, y, 80, 4, 112, 36)) {
        if (g_GameConnection && g_Player) {
            // The answer is sent as a reply to gump 461 with button 1, and its one switch is the
            // serial of the mobile shown, not the player's.
            const uint32_t switches[] = {mobile->GetSerial()};
            const std::vector<uint8_t> reply =
                BuildGumpReply(g_Player->GetSerial(), kVirtueGumpId, 1, switches, {});
            SendBuiltMessage(reply.data());
        }
        return;
    }
    // The same condition under which Redraw paints this button, so it cannot be hit when it is not
    // there. Art 20 wide is hit from 156 to 175.
    if ((g_ExtendedFeatures || g_EditServerAddress) && m_Own &&
        InBox(x, y, 156, 198, 156 + GetGumpArtWidth(kCombatBookButtonArt) - 1,
              198 + GetGumpArtHeight(kCombatBookButtonArt) - 1)) {
        OpenGumpByArt(nullptr, kCombatBookArt, nullptr, 0, 0);
        return;
    }
    const int32_t layer = LayerAt(x, y, 1);
    if (layer >= 0 && layer < kLayerCount && mobile->m_Layers[layer]) {
        CItem* item = mobile->m_Layers[layer];
        // A ghost may use just an item with graphic 51; for the others the player says why not.
        if (PlayerIsGhost() && item->m_Graphic != kGhostUsableGraphic) {
            if (g_Player)
                g_Player->AddOverheadText("I am dead and cannot do that.", kBarkHue, kBarkFont, nullptr, 0);
            return;
        }
        if ((item->GetSerial() & kItemSerialBit) && g_GameConnection) UseObject(item);
        return;
    }
    const int32_t scrollWidth = GetGumpArtWidth(kScrollArt), scrollHeight = GetGumpArtHeight(kScrollArt);
    if (InBox(x, y, 23, 196, 18 + scrollWidth, 196 + scrollHeight)) {
        // The scroll asks for the profile of whoever the paperdoll shows; the answer opens it.
        if (CMobile* mobile = GetMobile(); mobile && g_GameConnection) {
            uint8_t message[16];
            SendProfileRequest(message, mobile->GetSerial());
            SendBuiltMessage(message);
        }
        return;
    }
    if (m_Own && InBox(x, y, 38, 196, 32 + scrollWidth, 196 + scrollHeight)) OpenPartyGump();
}
