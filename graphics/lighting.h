// Light shapes and the lighting pass: after the objects of a dirty rectangle are painted, the
// rectangle is darkened by the world's light level and brightened around light sources.
#pragma once

#include "graphics/view_func.h"
#include <cstdint>
#include <span>

class CSceneObject;
class CStaticObject;

inline constexpr int32_t kLightIdLimit = 100;
inline constexpr int32_t kLightBlockWidth = 64;
inline constexpr int32_t kLightBlockHeight = 48;
inline constexpr int32_t kDarkest = 31;

// The colour a light's shape adds, chosen by the light object's graphic.
enum class LightBlend : uint8_t { White, SoftWhite, Blue, Green, Purple, WarmA, WarmD, Red, WarmC };

// One light shape: width x height intensities, row by row, or an empty span for a light id
// that is out of range or whose shape lies outside "light.mul".
struct LightShape {
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> intensities;
};

// Maps "lightidx.mul" and "light.mul" (start-up); FreeLights unmaps them.
void LoadLights();
void FreeLights();
// Reads the shapes from these bytes instead of the mapped files (tests); they must outlive
// their use. Empty spans mean no lights.
void SetLightData(std::span<const uint8_t> index, std::span<const uint8_t> data);
LightShape GetLightShape(int32_t lightId);

LightBlend GetLightBlend(uint16_t graphic);

// The base darkness of a block: the levels, "DarkNights" and a ghost player.
int32_t GetColoredBaseDarkness();
int32_t GetPlainBaseDarkness();

// Skipping: a block that no light meets is darkened by the base alone, without a light buffer,
// and at full light no light is looked at. EveryPixel: every block goes through its light
// buffer (what the tests hold the skipping path to, pixel for pixel).
enum class LightingPath : uint8_t { Skipping, EveryPixel };

struct Rect;
// Light one dirty rectangle of the view just painted (view pixels; the ring shift of the
// rectangle is in g_BackBufferShift).
void ApplyColoredLighting(const Rect& rect, LightingPath path = LightingPath::Skipping);
void ApplyPlainLighting(const Rect& rect, LightingPath path = LightingPath::Skipping);
