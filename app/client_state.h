// The client state: account and character names and the other start-up values.
#pragma once

extern char g_AccountName[32];
extern char g_AccountLastName[60];
