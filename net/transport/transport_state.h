// The transport core's shared state back to what it was at program start in one call: the
// client that starts over, and the tests between their cases.
#pragma once

// No seed and no direct game server, disconnects raised again, no message being built. The
// Huffman tables are built from constants and stay.
void ResetTransportState();
