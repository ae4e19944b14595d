#include "windows/gump_factory.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "platform/message_box.h"
#include "settings/options.h"
#include "windows/container_gump.h"
#include "windows/journal_gump.h"
#include "windows/options_gump.h"
#include "windows/paperdoll.h"
#include "windows/radar.h"
#include "windows/shop_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/stack_gump.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kCascadeStep = 16;
int32_t g_CascadeX = kCascadeStep, g_CascadeY = kCascadeStep;

struct ContainerArt {
    int32_t first, last, art;
};
// Container graphics (single ones and ranges) and their gump art.
constexpr ContainerArt kContainerArts[] = {
    {2448, 2448, 65},    {2476, 2476, 65},    {2481, 2481, 65},    {9431, 9432, 65},    {9437, 9437, 65},
    {2472, 2472, 75},    {3712, 3712, 75},    {2473, 2473, 68},    {3644, 3647, 68},    {3710, 3710, 68},
    {2474, 2474, 67},    {3709, 3709, 67},    {2475, 2475, 74},    {3708, 3708, 74},    {2480, 2480, 60},
    {2482, 2482, 60},    {3701, 3701, 60},    {3705, 3705, 60},    {2604, 2607, 81},    {2612, 2615, 81},
    {2620, 2635, 81},    {2608, 2611, 72},    {2616, 2619, 72},    {2636, 2637, 78},    {2640, 2641, 78},
    {2638, 2639, 79},    {2642, 2643, 79},    {2711, 2718, 77},    {3612, 3612, 2350},  {4013, 4013, 2350},
    {3648, 3649, 66},    {3650, 3651, 73},    {3702, 3702, 61},    {3703, 3704, 62},    {3707, 3707, 62},
    {3711, 3711, 62},    {3715, 3715, 62},    {4011, 4011, 62},    {4014, 4014, 62},    {4104, 4104, 62},
    {5453, 5453, 62},    {6464, 6464, 62},    {6870, 6871, 62},    {3706, 3706, 63},    {9429, 9430, 63},
    {9433, 9434, 63},    {4006, 4006, 2330},  {7774, 7774, 82},    {9002, 9003, 258},   {9435, 9436, 264},
    {9755, 9755, 10851}, {10251, 10254, 265}, {10255, 10256, 266}, {10257, 10260, 267}, {10261, 10264, 268},
    {10327, 10328, 263}, {10329, 10330, 262}, {10331, 10332, 260}, {11000, 11000, 71},  {15973, 15973, 76},
    {16019, 16019, 76},  {16046, 16046, 76},  {16057, 16057, 76},
};

struct DropRect {
    int32_t first, last;
    Rect rect;
};
constexpr DropRect kDropRects[] = {
    {7, 7, {30, 30, 270, 170}},         {9, 9, {20, 85, 124, 196}},     {60, 60, {44, 65, 186, 159}},
    {61, 61, {29, 34, 137, 128}},       {62, 62, {33, 36, 142, 148}},   {63, 63, {19, 47, 182, 123}},
    {64, 64, {16, 38, 152, 125}},       {65, 65, {35, 38, 145, 116}},   {66, 66, {18, 105, 162, 178}},
    {73, 74, {18, 105, 162, 178}},      {67, 67, {16, 51, 184, 124}},   {75, 75, {16, 51, 184, 124}},
    {68, 68, {20, 10, 170, 100}},       {71, 71, {16, 10, 148, 138}},   {72, 72, {16, 10, 154, 94}},
    {81, 81, {16, 10, 154, 94}},        {76, 76, {46, 74, 196, 184}},   {77, 77, {76, 12, 140, 68}},
    {78, 79, {24, 96, 196, 152}},       {82, 82, {0, 0, 110, 62}},      {258, 258, {35, 10, 190, 95}},
    {260, 270, {10, 10, 160, 105}},     {2330, 2330, {0, 0, 282, 230}}, {2350, 2350, {0, 0, 282, 210}},
    {10851, 10851, {60, 33, 460, 348}},
};

// Raise, restore when minimized, keep on screen.
CGump* Reopen(CGump* gump) {
    gump->BringToFront(0);
    if (gump->m_Minimized) gump->Restore();
    gump->ClampToScreen();
    return gump;
}

template <typename Pred> CGump* FindTopLevel(Pred matches) {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (matches(gump)) return gump;
    return nullptr;
}

// The plain gump shows its art, drawn into a buffer of the art's size.
CGump* MakePlainGump(CSceneObject* object, int32_t artId, int32_t width, int32_t height) {
    auto* gump = new CGump(g_BackBufferWidth - width, 0, 0, object, 1, width, height);
    gump->m_ArtId = artId;
    if (CPixelBuffer* frame = gump->CreateSurface(width, height))
        DrawGumpArt(CopySpan, static_cast<uint32_t>(artId), 0, 0, frame->Pixels(), frame->Width(),
                    frame->Height());
    return gump;
}

// Fields every window of the factory takes from its place, object and art.
template <typename Window>
Window* Place(Window* gump, int32_t x, int32_t y, CSceneObject* object, int32_t artId, int32_t width,
              int32_t height) {
    gump->m_X = gump->m_RestoreX = gump->m_MinimizedX = x;
    gump->m_Y = gump->m_RestoreY = gump->m_MinimizedY = y;
    gump->m_Object = object;
    gump->m_ArtId = artId;
    gump->m_Width = width;
    gump->m_Height = height;
    return gump;
}

} // namespace

void ResetContainerCascade() {
    g_CascadeX = g_CascadeY = kCascadeStep;
}

int32_t GetContainerGumpArt(int32_t graphic) {
    for (const ContainerArt& entry : kContainerArts)
        if (graphic >= entry.first && graphic <= entry.last) return entry.art;
    return 9;
}

void GetContainerDropRect(int32_t artId, Rect& rect) {
    for (const DropRect& entry : kDropRects)
        if (artId >= entry.first && artId <= entry.last) {
            rect = entry.rect;
            return;
        }
    rect = Rect{0, 0, 200, 200};
}

CGump* OpenGumpByArt(CSceneObject* object, int32_t artId, CGump* parent, int32_t containerFlag,
                     int32_t statusFlag) {
    if (object)
        if (CGump* open = FindOpenGump(object, artId == 10, artId == 48, g_GumpListHead, statusFlag))
            return Reopen(open);
    if (artId == 5000 && g_OptionsGump && IsValidObject(g_OptionsGump)) return Reopen(g_OptionsGump);
    if (artId == 5010 || artId == 5011) {
        if (CGump* radar = FindTopLevel([](CGump* gump) { return gump->IsRadarGump(); })) {
            int32_t artWidth = 0, artHeight = 0;
            if (radar->m_ArtId >= 0)
                GetGumpArtSize(static_cast<uint32_t>(radar->m_ArtId), artWidth, artHeight);
            const int32_t x = radar->m_X, y = radar->m_Y;
            delete radar;
            CGump* replaced = OpenGumpByArt(nullptr, artWidth / 2 <= 100 ? 5011 : 5010, parent, 0, 0);
            if (!replaced) return nullptr;
            replaced->m_X = x;
            replaced->m_Y = y;
            replaced->ClampToScreen();
            return replaced;
        }
    }
    if (artId == 7)
        if (CGump* journal = FindTopLevel([](CGump* gump) { return gump->IsTextGump(); }))
            return Reopen(journal);
    if (artId == 11010)
        if (CGump* book = FindTopLevel([](CGump* gump) { return gump->IsCombatAbilityBookGump(); }))
            return Reopen(book);
    if (artId == 48) {
        // A shop that closes lets go of what its vendor's boxes hold, and the object may be among it.
        const CObjectHandle<CSceneObject> named = object;
        CloseTopLevel([](CGump* gump) { return gump->IsShopGump(); });
        if (object && !IsValidObject(named)) return nullptr;
    }

    int32_t width = 0, height = 0;
    if (artId >= 0) GetGumpArtSize(static_cast<uint32_t>(artId), width, height);
    const int32_t screenWidth = g_BackBufferWidth, screenHeight = g_BackBufferHeight;
    CGump* gump = nullptr;
    switch (artId) {
    case 7:
        // At the top left, its minimize button on its top edge: the window framework puts it just
        // below the unfolded menu bar, which stays in front and would cover it (CGump::Attach).
        gump = new CTextGump(0, 0);
        break;
    case 8: {
        if (CGump* status = FindOpenGump(object, 0, 0, g_GumpListHead, 1)) {
            if (status->IsStatusGump()) static_cast<CStatusGump*>(status)->ClaimPartySlot();
            status->m_Visible = 1;
            status->ClampToScreen();
            return status;
        }
        if (!object || !IsValidObject(object) || !object->IsMobile()) return nullptr;
        // Only the player's status is a full window; another mobile's starts as its bar.
        gump = new CStatusGump(static_cast<CMobile*>(object), object->IsPlayer() ? 0 : 1);
        break;
    }
    case 10:
        if (!object || !IsValidObject(object) || !object->IsMobile()) return nullptr;
        // At the top right: the window framework puts it just below the unfolded menu bar, which stays in
        // front and would cover its top controls (CGump::Attach).
        gump = new CPaperdollGump(screenWidth - width, 0, object, artId, "", 0);
        break;
    case 48:
        if (!object) return nullptr;
        // At y 5 under the unfolded menu bar: the window framework puts it just below the bar, at
        // y 27 (CGump::Attach).
        gump = new CShopGump(150, 5, object);
        break;
    case 49: {
        int32_t mouseX = 0, mouseY = 0;
        GetMousePosition(mouseX, mouseY);
        // Only an item has a stack to pick from; anything else gives a picker of 0 of 1.
        CItem* item =
            object && object->IsWorldObject() && object->IsDynamic() ? static_cast<CItem*>(object) : nullptr;
        gump = new CStackGump(mouseX - 50, mouseY - 37, item);
        break;
    }
    case 5000: {
        int32_t w = 0, h = 0;
        if (!GetGumpArtSize(5000, w, h) || !GetGumpArtSize(5001, w, h)) {
            platform::ShowMessageBox("Missing ClientCfg GUMP art!", "Error");
            return nullptr;
        }
        if (CGump* options = FindTopLevel([](CGump* g) { return g->IsOptionsGump(); })) {
            options->ClampToScreen();
            return nullptr;
        }
        COptionsGump* created = CreateOptionsGump();
        if (!created) return nullptr;
        g_OptionsGump = created;
        gump = created;
        break;
    }
    case 5010:
    case 5011: {
        // At the top left: the window framework puts it just below the unfolded menu bar, which stays in
        // front and would cover its top controls (CGump::Attach).
        auto* radar = Place(new CRadarGump(artId), 0, 0, object, artId, width, height);
        g_RadarGump = radar;
        gump = radar;
        break;
    }
    case 11010:
        if (CGump* open = FindTopLevel([](CGump* g) { return g->IsCombatAbilityBookGump(); })) {
            open->BringToFront(0);
            return open;
        }
        // The book attaches itself.
        return new CCombatAbilityBookGump(-1, -1);
    default:
        if (containerFlag) {
            int32_t x = 0, y = 0;
            if (g_OptionOffsetGumps) {
                g_CascadeX += kCascadeStep;
                g_CascadeY += kCascadeStep;
                if (g_CascadeX + width >= screenWidth - kCascadeStep) g_CascadeX = kCascadeStep;
                if (g_CascadeY + height >= screenHeight - kCascadeStep) g_CascadeY = kCascadeStep;
                x = g_CascadeX;
                y = g_CascadeY;
            } else {
                x = screenWidth - width - 10;
                y = 10;
            }
            // A place above y 27 where the unfolded menu bar reaches (the cascade started again at
            // y 16, the right-hand place at y 10) becomes y 27: the window framework puts the
            // container just below the bar (CGump::Attach).
            gump = new CContainerGump(x, y, 0, object, 1, width, height, artId, 0);
        } else {
            gump = MakePlainGump(object, artId, width, height);
        }
        break;
    }
    CGump::Attach(gump, parent, 0);
    return gump;
}
