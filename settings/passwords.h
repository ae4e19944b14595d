// The encoding of passwords stored in "qm.cfg". It only keeps a password from
// being read at a glance; it is no protection, so the files holding passwords are
// readable by their owner alone and passwords are stored only on request.
#pragma once

#include <cstddef>

// Each byte c becomes (c + 13) mod 256, less 95 when that is above 127.
void ScrambleConfigString(char* text);
// The reverse: (b - 13) mod 256, plus 95 when that is below 32.
void UnscrambleConfigString(char* text);
