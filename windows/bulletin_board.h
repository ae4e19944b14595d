// Bulletin boards and their message lines.
#pragma once

#include "gump/gump.h"

class CBulletinboardGump : public CGump {
public:
    bool IsBulletinboardGump() const override { return true; }
    // Removes a message line from the board (and deletes it).
    void RemoveMessageLine(CGump* line);
};

class CBblineGump : public CGump {
public:
    bool IsBblineGump() const override { return true; }
};
