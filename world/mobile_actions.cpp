// Mobile actions, footsteps and the mobiles' part of movement.
#include "graphics/animating_objects.h"
#include "world/mobile.h"
#include "world/player.h"

void CMobile::EndActionAnimation() {
    if (!m_ActionPlaying) return;
    m_ActionPlaying = 0;
    RemoveAnimatingObject(this, 0);
}

void CMobile::UpdateFootstepSound() {}
void CMobile::GetStepOffset() {}
void CPlayerMobile::GetStepOffset() {}
