/*
 * Runs the weather as a small state machine over a fixed table of particle gumps. SetWeather takes
 * a message, sets the state and the wanted count, and adds or removes particles at once;
 * UpdateWeather then nudges the count towards the wanted one, lets the strength decay, plays
 * sounds and moves each particle. Particles that expire or leave the view are placed anew instead
 * of being deleted. A gump may be closed elsewhere, so the table is checked against the open gumps
 * before a particle is touched, and g_WeatherParticleCount has to follow every slot that is filled
 * or emptied.
 */
#include "graphics/weather.h"

#include <algorithm>

#include "audio/sound.h"
#include "graphics/missile_effects.h"
#include "graphics/pixel/art.h"
#include "settings/config_values.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/view_centre.h"
#include "world/view_size.h"

uint8_t g_WeatherState = kWeatherNone;
CObjectHandle<CWeatherParticleGump> g_WeatherParticles[kWeatherSlots];
int32_t g_WeatherParticleCount = 0;
// The number of particles UpdateWeather works towards; the decay does not lower it.
int8_t g_WeatherWanted = 0;
// Falls with time and ends the weather at 0. It is separate from the number of particles in the
// table.
int8_t g_WeatherStrength = 0;
int32_t g_WeatherDecayTimer = 0;
int32_t g_WeatherSoundTimer = 0;
WindGust g_WindGust;

namespace {

constexpr uint16_t kRainPixels[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
constexpr uint16_t kSnowPixels[9] = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF, 0x001E};
constexpr int32_t kParticleSize = 3;
constexpr int8_t kRainStartStrength = 23;
constexpr int32_t kDecayPeriod = 360;
constexpr int8_t kDecayAmount = 2;
constexpr int32_t kSoundPeriod = 90;
constexpr uint8_t kTypeStorm = 1;
constexpr uint8_t kTypeBrewing = 3;
constexpr uint8_t kTypeKeep = 254;
constexpr uint32_t kSnowArtCheck = 6001;
constexpr uint32_t kSnowArtRedraw = 6000;
constexpr int32_t kThunderSound = 40;
constexpr int32_t kLightningSound = 41;
constexpr int32_t kSnowStartSound = 22;

void WeatherMessage(const char* text) {
    ShowSystemMessage(0, 3, text);
}

void PlayWeatherPositional(int32_t sound) {
    const SoundPosition position{static_cast<int16_t>(22 + RandomBelow(30)), 103, 4};
    PlayPositionalSound(sound, &position, 1.0f, 0, 0, 0);
}

int32_t FirstEmptySlot() {
    for (int32_t n = 0; n < kWeatherSlots; ++n)
        if (!g_WeatherParticles[n]) return n;
    return -1;
}

// Whether the particle's gump is still open; one closed elsewhere is noticed through the
// registry of live objects and the gump list, never by reading the old pointer.
bool IsParticleOpen(const CObjectHandle<CWeatherParticleGump>& particle) {
    if (!IsValidObject(particle)) return false;
    for (const CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump == particle.Get()) return true;
    return false;
}

// Call it only for a filled slot: the count drops even when the gump was already closed and there
// is nothing to delete.
void EmptySlot(int32_t n) {
    if (IsParticleOpen(g_WeatherParticles[n])) delete g_WeatherParticles[n].Get();
    g_WeatherParticles[n] = nullptr;
    --g_WeatherParticleCount;
}

void RemoveOneParticle() {
    for (int32_t n = 0; n < kWeatherSlots; ++n)
        if (g_WeatherParticles[n]) {
            EmptySlot(n);
            return;
        }
}

void RemoveAllParticles() {
    for (int32_t n = 0; n < kWeatherSlots; ++n)
        if (g_WeatherParticles[n]) EmptySlot(n);
    g_WeatherParticleCount = 0;
}

void AddParticle(const uint16_t* pixels, int32_t lifetime, int32_t dx, int32_t dy) {
    // The slot is found before the gump is made, so a full table creates nothing.
    const int32_t slot = FirstEmptySlot();
    if (slot < 0) return;
    const int32_t x = RandomBelow(GetViewWidth()), y = RandomBelow(GetViewHeight());
    auto* particle = new CWeatherParticleGump(x, y, pixels, lifetime, dx, dy);
    // IsParticleOpen searches the gump list, so a particle that was not attached would lose its
    // slot at the next UpdateWeather.
    CGump::Attach(particle, nullptr, 0);
    g_WeatherParticles[slot] = particle;
    ++g_WeatherParticleCount;
}

void AddOfState(uint8_t type) {
    if (type == kWeatherRain)
        AddRainDrop();
    else
        AddSnowFlake();
}

// Advances once per snowflake, not once per world step, because StepParticle calls it. With 70
// flakes a gust of 15000 is over after about 215 world steps.
void StepWindGust() {
    WindGust& gust = g_WindGust;
    if (!gust.active) {
        gust.strength = gust.step = 0;
        if (RandomBelow(25000) != 10) return;
        gust = WindGust{1, 0, RandomBelow(10), 2, 15000 + RandomBelow(500), 0};
        PlayWeatherSound();
        return;
    }
    ++gust.elapsed;
    // The strength moves by 2 every 100 calls and stays within its limits: with a maximum of 7 it
    // goes 2, 4, 6, 7.
    if (gust.elapsed % 100 == 0) gust.strength = std::clamp(gust.strength + gust.step, 0, gust.maxStrength);
    // Past the halfway point the gust dies down. The test for a positive step makes the sign turn
    // only once.
    if (gust.elapsed > gust.duration / 2 && gust.step > 0) gust.step = -gust.step;
    // The default value has active 0, which makes the next call wait for a new gust.
    if (gust.elapsed > gust.duration) gust = WindGust{};
}

void StepParticle(CWeatherParticleGump* particle, bool snow) {
    if (snow)
        StepWindGust();
    else
        g_WindGust.strength = g_WindGust.step = 0;
    --particle->m_Lifetime;
    // A positive m_Dx moves the particle left, and wind pushes the same way.
    particle->m_X -= particle->m_Dx;
    particle->m_Y += particle->m_Dy;
    particle->m_X -= g_WindGust.strength;
    if (snow && RandomBelow(10) == 2) particle->m_Dx += RandomBelow(2) - 1;
    const bool outside = particle->m_X < 0 || particle->m_Y < 0 || particle->m_X >= GetViewWidth() ||
                         particle->m_Y >= GetViewHeight();
    // Everything below restarts a particle whose lifetime ran out or that left the view: a
    // lifetime of 1 drops to 0 above and restarts in this same step.
    if (particle->m_Lifetime >= 1 && !outside) return;
    // Only snow draws new speeds; rain keeps the ones it was made with.
    if (snow) {
        particle->m_Dx = 2 + RandomBelow(4);
        particle->m_Dy = 2 + RandomBelow(4);
    }
    particle->m_X = RandomBelow(GetViewWidth());
    particle->m_Y = RandomBelow(GetViewHeight());
    if (snow) {
        particle->m_Lifetime = 40 + RandomBelow(40);
        if (CPixelBuffer* frame = particle->GetFrameBuffer(0); frame && frame->PixelCount())
            DrawGumpArtClipped(CopySpan, kSnowArtRedraw, Rect{0, 0, kParticleSize, kParticleSize}, 0, 0,
                               frame->Pixels(), kParticleSize, kParticleSize);
    } else {
        particle->m_Lifetime = 10 + RandomBelow(10);
    }
}

} // namespace

CWeatherParticleGump::CWeatherParticleGump(int32_t x, int32_t y, const uint16_t* pixels, int32_t lifetime,
                                           int32_t dx, int32_t dy)
    : CDumbGump(x, y, 0, kParticleSize, kParticleSize, 0, pixels, -1), m_Lifetime(lifetime), m_Dx(dx),
      m_Dy(dy) {}

// Forgets the particles without deleting them, so open ones must be removed by ShutdownWeather
// first.
void InitWeather() {
    for (CObjectHandle<CWeatherParticleGump>& slot : g_WeatherParticles)
        slot = nullptr;
    g_WeatherState = kWeatherNone;
    g_WeatherParticleCount = 0;
    g_WeatherWanted = 0;
    g_WeatherStrength = 0;
    g_WeatherDecayTimer = 0;
    g_WeatherSoundTimer = 0;
    g_WindGust = WindGust{};
}

// Leaves g_WeatherState as it is, unlike StopWeather: if the weather is still on, UpdateWeather
// starts filling the table again.
void ShutdownWeather() {
    RemoveAllParticles();
}

void StopWeather() {
    g_WeatherState = kWeatherNone;
    RemoveAllParticles();
}

void AddRainDrop() {
    const int32_t lifetime = 10 + RandomBelow(10);
    AddParticle(kRainPixels, lifetime, 16, 16);
}

void AddSnowFlake() {
    int32_t width = 0, height = 0;
    // Without this art no flake is added, and UpdateWeather tries again at each step while the
    // count is short.
    if (!GetGumpArtSize(kSnowArtCheck, width, height)) return;
    const int32_t dx = 2 + RandomBelow(4);
    const int32_t dy = 2 + RandomBelow(4);
    const int32_t lifetime = 40 + RandomBelow(40);
    AddParticle(kSnowPixels, lifetime, dx, dy);
}

void StrikeLightning() {
    // A flash somewhere around the view centre.
    const TilePoint at{static_cast<int16_t>(g_ViewX - 8 + RandomBelow(17)),
                       static_cast<int16_t>(g_ViewY - 8 + RandomBelow(17)), 0};
    CreateLightningAt(at);
    PlayWeatherPositional(kLightningSound);
}

void PlayThunderSound() {
    PlayWeatherPositional(kThunderSound);
}

void PlayWeatherSound() {
    PlayWeatherPositional(20 + RandomBelow(3));
}

void PlayRandomWeatherSound() {
    // Storms also run in the rain state, so both get thunder and lightning; snow stays silent.
    if (g_WeatherState != kWeatherRain) return;
    // Below 20 is lightning, above 90 is thunder, and 20 to 90 plays nothing.
    const int32_t r = RandomBelow(100);
    if (r < 20)
        StrikeLightning();
    else if (r > 90)
        PlayThunderSound();
}

void SetWeather(uint8_t type, uint8_t count, int8_t) {
    if (g_ConfigFilterWeather) return;
    // Both timers restart even for kTypeKeep, so repeated messages of that type hold off the decay
    // without changing anything else.
    g_WeatherDecayTimer = 0;
    g_WeatherSoundTimer = 0;
    if (type == kTypeKeep) return;
    // The limit of 70 is applied before the cast, so a count of 255 becomes 70 and fits in an
    // int8_t.
    const auto wanted = static_cast<int8_t>(std::min<int32_t>(count, kWeatherSlots));
    g_WeatherWanted = wanted;
    if (g_WeatherState == kWeatherNone) {
        switch (type) {
        case kWeatherRain:
            WeatherMessage("It begins to rain.");
            g_WeatherState = kWeatherRain;
            // Rain starts with 23 drops whatever count was sent. UpdateWeather then corrects it
            // one drop per step: a count of 10 is reached after 13 steps.
            g_WeatherStrength = kRainStartStrength;
            for (int32_t n = 0; n < kRainStartStrength; ++n)
                AddRainDrop();
            break;
        case kTypeStorm:
            WeatherMessage("A fierce storm approaches.");
            PlayThunderSound();
            // A storm is kept as rain; what differs is its start, with thunder and the full count
            // at once.
            g_WeatherState = kWeatherRain;
            g_WeatherStrength = wanted;
            for (int32_t n = 0; n < wanted; ++n)
                AddRainDrop();
            break;
        case kWeatherSnow:
            WeatherMessage("It begins to snow.");
            PlaySoundEffect(kSnowStartSound, 0, 0, 0, 0, 0);
            g_WeatherState = kWeatherSnow;
            g_WeatherStrength = wanted;
            for (int32_t n = 0; n < wanted; ++n)
                AddSnowFlake();
            break;
        // Only announces: the state stays kWeatherNone, so no particles follow.
        case kTypeBrewing:
            WeatherMessage("A storm is brewing.");
            PlayThunderSound();
            break;
        default:
            break;
        }
        return;
    }
    // Weather is already running: one lightning strike, with state and strength untouched, though
    // the wanted count above has already changed.
    if (type == kTypeBrewing) {
        StrikeLightning();
        return;
    }
    if (type == kWeatherNone) {
        // The stop adds nothing after it and leaves no strength behind.
        StopWeather();
        g_WeatherStrength = 0;
        return;
    }
    // The difference is taken from the strength, not from the particles present: strength 23 and
    // wanted 40 add 17, strength 40 and wanted 30 remove 10. UpdateWeather evens out what is left.
    if (wanted > g_WeatherStrength) {
        for (int32_t n = g_WeatherStrength; n < wanted; ++n)
            AddOfState(type == kWeatherRain ? kWeatherRain : kWeatherSnow);
    } else {
        for (int32_t n = wanted; n < g_WeatherStrength; ++n)
            RemoveOneParticle();
    }
    g_WeatherStrength = wanted;
}

void UpdateWeather() {
    if (g_WeatherState == kWeatherNone) {
        RemoveAllParticles();
        return;
    }
    // At most one particle comes or goes per call, which makes the change gradual.
    if (g_WeatherParticleCount < g_WeatherWanted)
        AddOfState(g_WeatherState);
    else if (g_WeatherParticleCount > g_WeatherWanted)
        RemoveOneParticle();
    // Fires on every 361st call. Strength 23 loses 2 each time and is used up at the 12th, after
    // 4332 calls without a new message.
    if (++g_WeatherDecayTimer > kDecayPeriod) {
        g_WeatherDecayTimer = 0;
        g_WeatherStrength = static_cast<int8_t>(g_WeatherStrength - kDecayAmount);
        if (g_WeatherStrength <= 0) {
            g_WeatherStrength = 0;
            // The particles still move once more in this call; the next one removes them.
            g_WeatherState = kWeatherNone;
        }
    }
    if (++g_WeatherSoundTimer > kSoundPeriod) {
        g_WeatherSoundTimer = 0;
        PlayRandomWeatherSound();
    }
    const bool snow = g_WeatherState == kWeatherSnow;
    for (int32_t n = 0; n < kWeatherSlots; ++n) {
        const CObjectHandle<CWeatherParticleGump> particle = g_WeatherParticles[n];
        if (!particle) continue;
        // Closed elsewhere: the slot is freed without a delete, and the lower count lets a later
        // call add a replacement.
        if (!IsParticleOpen(particle)) {
            g_WeatherParticles[n] = nullptr;
            --g_WeatherParticleCount;
            continue;
        }
        StepParticle(particle, snow);
    }
}

// Nothing is clipped here; a particle pushed out of view is placed anew when StepParticle next
// moves it.
void ScrollWeatherParticles(int32_t dx, int32_t dy) {
    for (const CObjectHandle<CWeatherParticleGump>& particle : g_WeatherParticles)
        if (particle && IsParticleOpen(particle)) {
            particle->m_X += dx;
            particle->m_Y += dy;
        }
}
