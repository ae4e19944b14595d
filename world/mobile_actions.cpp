// Mobile actions, footsteps and the mobiles' part of movement.
#include "graphics/animating_objects.h"
#include "world/mobile.h"
#include "world/player.h"

void CMobile::EndActionAnimation() {
    if (!m_ActionPlaying) return;
    m_ActionPlaying = 0;
    RemoveAnimatingObject(this, 0);
}

void CMobile::UpdateFootstepSound() {
    // stand-in: moving mobiles play their footstep sounds
}
void CMobile::GetStepOffset() {
    // stand-in: the pixel offset of a mobile during a step
}
