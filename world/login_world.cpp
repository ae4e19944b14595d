/*
 * Holds the server area and hands property-request clearing to the property cache.
 */
#include "world/login_world.h"

#include "world/property_cache.h"

ServerArea g_ServerArea;

void ClearPendingPropertyRequests() {
    ClearPropertyCaches();
}
