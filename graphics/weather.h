// Weather: rain, storms and snow drawn as tiny particle gumps that fly across the view over
// the world, with thunder, lightning and wind sounds.
#pragma once

#include <cstdint>

#include "graphics/view_func.h"
#include "gump/plain_gumps.h"

inline constexpr int32_t kWeatherSlots = 70;
inline constexpr uint8_t kWeatherNone = 255;
inline constexpr uint8_t kWeatherRain = 0;
inline constexpr uint8_t kWeatherSnow = 2;

// One 3 x 3 particle.
class CWeatherParticleGump : public CDumbGump {
public:
    CWeatherParticleGump(int32_t x, int32_t y, const uint16_t* pixels, int32_t lifetime, int32_t dx,
                         int32_t dy);
    // Drawn over the world where the weather falls.
    bool KeepsClearOfMenubar() const override { return false; }

    int32_t m_Lifetime = 0;
    int32_t m_Dx = 0;
    int32_t m_Dy = 0;
};

struct WindGust {
    int32_t active = 0;
    int32_t strength = 0;
    int32_t maxStrength = 0;
    int32_t step = 0;
    int32_t duration = 0;
    int32_t elapsed = 0;
};

extern uint8_t g_WeatherState;
// Held by identity: a particle closed elsewhere may leave its address to a new window.
extern CObjectHandle<CWeatherParticleGump> g_WeatherParticles[kWeatherSlots];
extern int32_t g_WeatherParticleCount;
extern int8_t g_WeatherWanted;
extern int8_t g_WeatherStrength;
extern int32_t g_WeatherDecayTimer;
extern int32_t g_WeatherSoundTimer;
extern WindGust g_WindGust;

void InitWeather();
void ShutdownWeather();
// Message 0x65 (the temperature is not used).
void SetWeather(uint8_t type, uint8_t count, int8_t temperature);
// One world step: particles fade in and out, move and start again, the weather decays.
void UpdateWeather();
// The weather ends at once.
void StopWeather();
void AddRainDrop();
void AddSnowFlake();
void StrikeLightning();
void PlayThunderSound();
void PlayWeatherSound();
void PlayRandomWeatherSound();
