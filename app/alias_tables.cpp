/*
 * Defines the one table object that the whole program shares.
 */
#include "app/alias_tables.h"

CAliasTables g_AliasTables;
void CAliasTables::LoadAll() {}
void CAliasTables::FreeAll() {}
