// The program-wide "exiting" mark that the first exit handler sets.
#pragma once

// From the moment it is set, data-file lookups give nothing and music requests are ignored.
extern bool g_AppExiting;
void MarkAppExiting();
