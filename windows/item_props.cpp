#include "windows/item_props.h"

int32_t g_ItemPropsMode = 2;

void SetItemPropsMode(int32_t mode, bool) {
    g_ItemPropsMode = (mode < 0 || mode >= 4) ? 0 : mode;
}
