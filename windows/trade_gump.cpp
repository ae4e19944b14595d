#include "windows/trade_gump.h"

#include <cstring>

#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/gump_list.h"
#include "gump/toggle_control.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "windows/container_gump.h"
#include "windows/window_func.h"
#include "world/deferred_destruction.h"
#include "world/mobile.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr uint8_t kTradeActionCancel = 1;
constexpr uint8_t kTradeActionAccept = 2;
constexpr int32_t kTradeArt = 2150;
constexpr int32_t kBoxArt = 2151;
constexpr int32_t kBoxPressedArt = 2152;
constexpr int32_t kBoxCheckedArt = 2153;
constexpr int32_t kBoxCheckedPressedArt = 2154;
constexpr int32_t kPaneArt = 82;
constexpr int32_t kOwnPaneX = 46, kOwnPaneY = 88;
constexpr int32_t kPartnerPaneX = 192, kPartnerPaneY = 71;
constexpr int32_t kOwnBoxX = 52, kOwnBoxY = 29;
constexpr int32_t kPartnerBoxX = 266, kPartnerBoxY = 160;
constexpr int32_t kTextFont = 1;
constexpr uint16_t kTextHue = 902;
constexpr int32_t kOwnNameX = 84, kOwnNameY = 40;
constexpr int32_t kPartnerNameRight = 260, kPartnerNameY = 170;
constexpr size_t kNameChars = 30;

// A trade container is an item container the client knows; a mobile (whose contents are a
// container too) never is one, so closing the trade cannot take a mobile with it.
CItem* FindTradeContainer(uint32_t serial) {
    if (serial == 0) return nullptr;
    CItem* object = FindObjectBySerial(serial);
    // A trade's containers are the server's own for the trade, and the trade destroys them as it
    // ends. A worn one (the bank box, the backpack) is not the trade's to show or destroy, even
    // when a trade's container is put on later.
    return object && object->IsContainer() && !object->IsMobile() && !object->IsWorn() ? object : nullptr;
}

// Tells the server that the player ends the trade of the container.
void SendTradeCancel(uint32_t container) {
    uint8_t message[17];
    SendTradeAction(message, kTradeActionCancel, container, 0);
    SendBuiltMessage(message);
}

CToggleControlGump* MakeBox(int32_t x, int32_t y) {
    return new CToggleControlGump(x, y, 0, kBoxArt, kBoxCheckedArt, kTextFont, kTextHue, nullptr, 0, kBoxArt,
                                  kBoxCheckedArt);
}

} // namespace

CTradeGump::CTradeGump(CSceneObject* partner, uint32_t containerSerial, uint32_t partnerContainerSerial,
                       const char* name)
    : m_ContainerSerial(containerSerial), m_PartnerContainerSerial(partnerContainerSerial),
      m_PartnerName(name ? std::string(name, strnlen(name, kNameChars)) : std::string()) {
    m_TypeName = "trade gump";
    m_Object = partner;
    if (partner && IsValidObject(partner) && partner->IsWorldObject() && partner->IsDynamic() &&
        static_cast<CItem*>(partner)->IsMobile())
        static_cast<CMobile*>(partner)->m_TradeGump = this;
    // At the top left, its heading at its top: the window framework puts it just below the unfolded menu bar,
    // which stays in front and would cover its top controls (CGump::Attach).
    m_ArtId = kTradeArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kTradeArt, width, height);
    if (CPixelBuffer* frame = CreateSurface(width, height); frame && frame->PixelCount()) {
        DrawGumpArt(CopySpan, kTradeArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
        const Rect clip{0, 0, frame->Width(), frame->Height()};
        int32_t textWidth = 0, textHeight = 0, baseline = 0;
        MeasureFontText(kTextFont, "Aq", textWidth, textHeight, baseline);
        const std::string own(g_CharacterName, strnlen(g_CharacterName, sizeof(g_CharacterName)));
        DrawFontText(kOwnNameX, baseline + kOwnNameY, kTextFont, kTextHue, own.c_str(), frame->Pixels(),
                     frame->Width(), clip);
        textWidth = textHeight = baseline = 0;
        MeasureFontText(kTextFont, m_PartnerName.c_str(), textWidth, textHeight, baseline);
        DrawFontText(kPartnerNameRight - textWidth, baseline + kPartnerNameY, kTextFont, kTextHue,
                     m_PartnerName.c_str(), frame->Pixels(), frame->Width(), clip);
    }

    int32_t paneWidth = 0, paneHeight = 0;
    GetGumpArtSize(kPaneArt, paneWidth, paneHeight);
    const auto addPane = [&](uint32_t serial, int32_t x, int32_t y) -> CContainerGump* {
        CItem* container = FindTradeContainer(serial);
        if (!container) return nullptr;
        // The trade goes with either of its containers (ContainerGone).
        KeepWindowWithObject(this, container);
        auto* pane = new CContainerGump(x, y, 0, container, 1, paneWidth, paneHeight, kPaneArt, 1);
        pane->m_TradeOwner = this;
        Attach(pane, this, 0);
        return pane;
    };
    m_OwnPane = addPane(containerSerial, kOwnPaneX, kOwnPaneY);
    m_PartnerPane = addPane(partnerContainerSerial, kPartnerPaneX, kPartnerPaneY);

    m_OwnBox = MakeBox(kOwnBoxX, kOwnBoxY);
    m_OwnBox->m_HoverUncheckedArt = kBoxPressedArt;
    m_OwnBox->m_HoverCheckedArt = kBoxCheckedPressedArt;
    Attach(m_OwnBox, this, 0);
    // The partner's box only shows what the server says.
    m_PartnerBox = MakeBox(kPartnerBoxX, kPartnerBoxY);
    m_PartnerBox->m_Disabled = 1;
    m_PartnerBox->Redraw();
    Attach(m_PartnerBox, this, 0);
}

CTradeGump::~CTradeGump() {
    // A pane goes before its container, whose end would otherwise delete it a second way; it
    // let go of its container when the trade ended.
    for (CObjectHandle<CContainerGump>* pane : {&m_OwnPane, &m_PartnerPane}) {
        if (IsValidObject(*pane)) delete pane->Get();
        *pane = nullptr;
    }
    m_OwnBox = m_PartnerBox = nullptr;
}

void CTradeGump::LeaveOwnerLists() {
    // The trade ends at once, also inside an entry point of its own (a pick-up out of a pane):
    // a trade window counted or a box looked for later in the same call must not find this one.
    // Nothing below may end this window a second time: a container's going ends every trade
    // window it still holds. So both containers let go of the window before anything is
    // destroyed, not each one just before its own end: destroying the first may destroy the
    // second through another window over the same containers.
    for (uint32_t serial : {m_ContainerSerial, m_PartnerContainerSerial})
        if (CItem* container = FindTradeContainer(serial)) LetGoOfWindowInObject(this, container);
    // Each pane lets go of its container before its own end: a closing container window forgets
    // what its container holds, and the offers go with the boxes below.
    for (CObjectHandle<CContainerGump>* pane : {&m_OwnPane, &m_PartnerPane}) {
        if (!IsValidObject(*pane)) continue;
        CContainerGump* window = pane->Get();
        if (CSceneObject* box = window->m_Object.Live(); box && box->IsContainer())
            if (auto* container = static_cast<CContainerItem*>(box); container->m_OpenGump == window)
                container->m_OpenGump = nullptr;
        window->m_Object = nullptr;
    }
    // The boxes are the server's own for the trade and leave the client's world with it, but
    // not here: a trade ends from deep inside walks over the world's objects, a container's
    // contents (one box may hold the other, or a crate that does) or the window list, and each
    // would go on with a box destroyed under it. So the trade's end destroys no world object;
    // the boxes go at the next safe point, after the message, input action or tick that ended
    // it, before any later message or frame could see them. The server may delete a box
    // meanwhile (0x1D): the safe point looks each up again.
    for (uint32_t serial : {m_ContainerSerial, m_PartnerContainerSerial})
        if (CItem* container = FindTradeContainer(serial)) DestroyWhenSafe(container);
}

CSceneObject* CTradeGump::OwnContainer() const {
    return FindTradeContainer(m_ContainerSerial);
}

void CTradeGump::OnChildChanged(CGump* child) {
    if (!child || child != m_OwnBox) return;
    const uint8_t wanted = m_OwnBox->m_Checked;
    if (OwnContainer() && g_GameConnection) {
        uint8_t message[17];
        SendTradeAction(message, kTradeActionAccept, m_ContainerSerial, wanted);
        SendBuiltMessage(message);
    }
    // The box shows the server's word only: it changes with the next update.
    m_OwnBox->m_Checked = wanted ? 0 : 1;
    m_OwnBox->Redraw();
}

void CTradeGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    if (OwnContainer()) {
        SendTradeCancel(m_ContainerSerial);
        return;
    }
    delete this;
}

void CTradeGump::ContainerGone(uint32_t serial) {
    // The going container is in the middle of its end: the window does not destroy it again.
    if (serial == m_ContainerSerial) m_ContainerSerial = 0;
    if (serial == m_PartnerContainerSerial) m_PartnerContainerSerial = 0;
    // With the partner's container gone the server hears that the player's side ends too; the
    // player's own container gone means the server ended the trade already.
    if (OwnContainer()) SendTradeCancel(m_ContainerSerial);
    delete this;
}

void EndTradesOfBox(const CItem* box) {
    const uint32_t serial = box->GetSerial();
    if (serial == 0) return;
    const auto showsBox = [serial](const CTradeGump* trade) {
        return (serial == trade->m_ContainerSerial && trade->m_OwnPane.Get()) ||
               (serial == trade->m_PartnerContainerSerial && trade->m_PartnerPane.Get());
    };
    // A trade's end leaves the list at once and may end other windows with it: the walk asks for
    // each window again at its turn.
    ForEachTopLevelGump([serial, &showsBox](CGump* gump) {
        if (gump->IsTradeGump() && showsBox(static_cast<CTradeGump*>(gump)))
            static_cast<CTradeGump*>(gump)->ContainerGone(serial);
    });
}

void CTradeGump::SetAcceptance(bool mine, bool partners) {
    if (m_OwnBox) {
        m_OwnBox->m_Checked = mine ? 1 : 0;
        m_OwnBox->Redraw();
    }
    if (m_PartnerBox) {
        m_PartnerBox->m_Checked = partners ? 1 : 0;
        m_PartnerBox->Redraw();
    }
}

bool HoldsTradeBox(const CItem* container) {
    if (!container) return false;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (!gump->IsTradeGump()) continue;
        const auto* trade = static_cast<const CTradeGump*>(gump);
        for (uint32_t serial : {trade->m_ContainerSerial, trade->m_PartnerContainerSerial})
            if (const CItem* box = FindTradeContainer(serial);
                box && (box == container || box->IsInside(container)))
                return true;
    }
    return false;
}

bool ForgetContentsOnClose(CContainerItem* container) {
    if (!container || !IsValidObject(container) || HoldsTradeBox(container)) return false;
    const bool saved = g_SuppressDisconnect;
    g_SuppressDisconnect = true;
    container->DeleteContents();
    g_SuppressDisconnect = saved;
    return true;
}

void CancelTradeGump(CGump* trade) {
    if (!trade || !IsValidObject(trade) || !trade->IsTradeGump()) return;
    auto* window = static_cast<CTradeGump*>(trade);
    SendTradeCancel(window->m_ContainerSerial);
    // The partner is leaving the world: the window closes at once.
    window->m_Object = nullptr;
    delete window;
}
