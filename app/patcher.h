// Patcher hand-over: finishes a pending patch before start-up.
#pragma once

// True when a pending patch was carried out and the client must end now.
bool RunPatchHandOver();
