// The scenario's later messages: a sound, a piece of music or a death that comes some time
// after the player entered the world, as a real server's events do.
#include <cstdint>

#include "base/tick.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint32_t kNothingLater = 0xFFFFFFFF;

} // namespace

void CScriptedServer::StartLaterMessages() {
    if (m_LaterStarted) return;
    m_LaterStarted = true;
    m_LaterStart = g_TickSource();
    m_LaterSent = 0;
}

uint32_t CScriptedServer::SendLaterMessages() {
    if (!m_LaterStarted) return kNothingLater;
    const auto& later = m_Scenario.later;
    const uint32_t elapsed = g_TickSource() - m_LaterStart;
    while (m_LaterSent < later.size() && later[m_LaterSent].first <= elapsed)
        SendToWorld(later[m_LaterSent++].second);
    return m_LaterSent < later.size() ? later[m_LaterSent].first - elapsed : kNothingLater;
}
