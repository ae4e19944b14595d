// The house designer's answers to the design messages (bodies in housing/).
#pragma once

#include <cstdint>

// The house designer: a design starts or ends, a piece comes or goes, and the designer's
// floors follow a new revision of the house being designed.
void BeginHouseDesign(uint32_t houseSerial);
void EndHouseDesign();
void AddHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z);
void RemoveHouseDesignComponent(uint32_t houseSerial, uint16_t graphic, int16_t x, int16_t y, int8_t z);
void RefreshHouseDesignFloors(uint32_t houseSerial);
