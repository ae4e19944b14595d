// The gump factory: the one entry through which server messages, the desktop reader and
// window callbacks open the standard game windows by their gump-art id.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"
#include "windows/window_func.h"

class CGump;
class CSceneObject;

// Opens the window of an art id (7 journal, 8 status, 10 paperdoll, 48 shop, 49 amount
// picker, 5000 options, 5010/5011 radar, 11010 combat book, any other a container or a
// plain gump), or raises it when it is open. Null when nothing was opened.
CGump* OpenGumpByArt(CSceneObject* object, int32_t artId, CGump* parent, int32_t containerFlag,
                     int32_t statusFlag);
// Gump art of a container graphic (9 for any graphic not listed).
int32_t GetContainerGumpArt(int32_t graphic);
// Where the next cascaded container gump goes.
void ResetContainerCascade();
