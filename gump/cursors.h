// The cursor images.
#pragma once

class CCursorSet {
public:
    virtual ~CCursorSet() = default;
};
extern CCursorSet* g_CursorSet;
