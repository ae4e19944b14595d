/*
 * Defines the single prompt state, which starts with nothing pending.
 */
#include "world/server_prompt.h"

ServerPrompt g_ServerPrompt;
