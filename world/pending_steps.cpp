#include "world/pending_steps.h"

void AddHouseDesignComponent(uint32_t, uint16_t, int16_t, int16_t, int8_t) {
    // stand-in: the house designer adds the piece
}
void RemoveHouseDesignComponent(uint32_t, uint16_t, int16_t, int16_t, int8_t) {
    // stand-in: the house designer removes the piece
}
void RefreshHouseDesignFloors(uint32_t) {
    // stand-in: the designer's floor visibility, markers and tool bar follow the new revision
}
