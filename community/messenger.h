// The messenger: mail and its web window.
#pragma once

// Frees the web window's history texts (count 0, index -1).
void FreeMessengerWebHistory();
