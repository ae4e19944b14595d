#include "world/feature_flags.h"

#include "base/data_files.h"

uint32_t g_FeatureFlags = 1;
uint8_t g_CriminalWarningEverywhere = 0;
uint8_t g_ContextMenusEnabled = 0;
uint8_t g_ExtendedFeatures = 0;

bool IsAnimationSetAvailable(int set) {
    switch (set) {
    case 1:
        return g_DataFileTable[kRowAnim2Idx].present && g_DataFileTable[kRowAnim2].present &&
               (g_FeatureFlags & 0x08);
    case 2:
        return g_DataFileTable[kRowAnim3Idx].present && g_DataFileTable[kRowAnim3].present &&
               (g_FeatureFlags & 0x10);
    case 3:
        return true;
    default:
        return false;
    }
}
