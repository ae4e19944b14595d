/*
 * Answers what the drawing of a mobile needs to know about the player's step, the connection, help
 * calls and death links, and draws the effects shown on a mobile. The queries read shared globals,
 * but the marked-object test may first select a current connection record. The two effect
 * functions walk the same chain with the same art sizes: one widens a rectangle about its centre,
 * the other centres each art on the mobile's rectangle.
 */
#include "graphics/mobile_draw_inputs.h"

#include "community/gm_calls.h"
#include "graphics/missile_effects.h"
#include "graphics/pixel/art.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/traffic_cipher.h"
#include "world/death_links.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/player_walk.h"
#include "world/serial_index.h"

int32_t PlayerStepOffsetX() {
    return g_StepOffsetX;
}

int32_t PlayerStepOffsetY() {
    return g_StepOffsetY;
}

int32_t PlayerWalkFrame() {
    return g_PlayerWalkFrame;
}

int32_t PlayerStepRunning() {
    return g_StepRunning;
}

bool NewerObjectProtocol() {
    return g_ExtendedFeatures != 0;
}

bool UsesDirectEditServer() {
    return g_EditServerAddress != 0;
}

// A record that is already current is kept; with no game connection, or no record for it, nothing
// changes.
void MakeGameConnectionRecordCurrent() {
    if (GetCurrentConnectionRecord() || !g_GameConnection) return;
    // Held by id: a record removed later leaves nothing current rather than a stale record.
    if (const CShardConnectionRecord* record = FindConnectionRecordOf(g_GameConnection))
        g_CurrentConnectionRecordId = record->id;
}

bool IsMarkedObject(uint32_t serial) {
    MakeGameConnectionRecordCurrent();
    const CShardConnectionRecord* record = GetCurrentConnectionRecord();
    return record && record->markedObjects.count(serial) != 0;
}

// The sentinel is tested first so that a serial equal to kGMCallNone never matches.
bool IsGMCallSubject(uint32_t serial) {
    return g_GMCallCustomerSerial != kGMCallNone && serial == g_GMCallCustomerSerial;
}

CCorpse* FindLinkedCorpse(const CMobile* mobile) {
    if (!mobile) return nullptr;
    for (int32_t n = 0; n < GetDeathLinkCount(); ++n) {
        const DeathLink* link = GetDeathLink(n);
        // The first link with this serial decides: if its corpse is not found, later links are not
        // tried.
        if (!link || link->mobileSerial != mobile->GetSerial()) continue;
        CItem* corpse = FindObjectBySerial(link->corpseSerial);
        return corpse && corpse->IsCorpse() ? static_cast<CCorpse*>(corpse) : nullptr;
    }
    return nullptr;
}

bool IsCorpseShowingDeath(const CCorpse* corpse) {
    if (!corpse) return false;
    for (int32_t n = 0; n < GetDeathLinkCount(); ++n)
        if (const DeathLink* link = GetDeathLink(n); link && link->corpseSerial == corpse->GetSerial())
            return true;
    return false;
}

void DrawAttachedEffects(CMobile* mobile, const Rect& clip) {
    const Rect& r = mobile->m_ScreenRect;
    const int32_t cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    for (CGump* gump = mobile->m_EffectChain; gump; gump = static_cast<CMissileGump*>(gump)->m_NextAttached) {
        const auto* effect = static_cast<const CMissileGump*>(gump);
        int32_t width = 0, height = 0;
        if (!GetMissileArtSize(effect->m_CurrentGraphic, width, height)) continue;
        // The right edge is left plus width, so odd sizes keep their last pixel: centre 122 and
        // width 61 give 92 to 153.
        const Rect art{cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height};
        DrawMissileArt(effect->m_CurrentGraphic, effect->m_Direction, art, clip, effect->m_Hue,
                       effect->m_RenderMode);
    }
}

void GrowByAttachedEffects(CMobile* mobile, Rect& rect) {
    // Margins restart at zero on each call, so the rectangle passed in must not include earlier
    // growth.
    mobile->m_EffectMarginX = 0;
    mobile->m_EffectMarginY = 0;
    for (CGump* gump = mobile->m_EffectChain; gump; gump = static_cast<CMissileGump*>(gump)->m_NextAttached) {
        const auto* effect = static_cast<const CMissileGump*>(gump);
        int32_t width = 0, height = 0;
        if (!GetMissileArtSize(effect->m_CurrentGraphic, width, height)) continue;
        // Growth is per side and builds on earlier effects: a width of 44 with arts of 100 and 120
        // grows by 28, then 10, for a margin of 38.
        if (const int32_t grow = (width - (rect.right - rect.left)) / 2; grow > 0) {
            rect.left -= grow;
            rect.right += grow;
            mobile->m_EffectMarginX += grow;
        }
        if (const int32_t grow = (height - (rect.bottom - rect.top)) / 2; grow > 0) {
            rect.top -= grow;
            rect.bottom += grow;
            mobile->m_EffectMarginY += grow;
        }
    }
}

uint16_t* ArtTargetPixel(int32_t x, int32_t y) {
    // x needs its own check, since a column outside the pitch would land in a neighbouring row and
    // still pass the index test.
    if (!g_ArtTargetPixels || x < 0 || x >= g_ArtTargetPitch) return nullptr;
    // y may be negative if the origin leaves room: origin 440, pitch 44, x 5, y -2 give 357.
    const int64_t index = g_ArtTargetOrigin + int64_t{y} * g_ArtTargetPitch + x;
    if (index < 0 || index >= int64_t{g_ArtTargetPitch} * g_ArtTargetRows) return nullptr;
    return g_ArtTargetPixels + index;
}
