// Names of objects (from the tile data and the localized strings), and the graphics the
// blood and flesh options act on.
#pragma once

#include <cstdint>
#include <string>

class CStaticObject;

inline constexpr uint32_t kFirstGraphicNameId = 1020000;

// The tile-data name of a static graphic with its article (singular) and its plural choice
// ("loa%ves/f%") resolved. Returned by value: every call has its own text.
std::string FormatTiledataName(int32_t graphic, bool plural);

// The graphics the option "CensorFlesh" replaces.
bool IsFleshGraphic(int32_t graphic);
// The graphics the options "CensorBlood" and "OmitBlood" act on.
bool IsBloodGraphic(int32_t graphic);

// The single-click name of an object without a serial (a static): its localized name over it,
// "You see: " in the journal. Nothing for a dynamic object, whose name the server sends, nor
// for one that already shows a text.
void ShowStaticName(CStaticObject* object);

class CSceneObject;
// The single-click name of a land tile: its tile-data name with "You see: " in the journal.
// Land holds no texts over it, so the name goes to the system-message area. Nothing for
// anything else, nor for land whose tile data names nothing.
void ShowLandName(const CSceneObject* land);
