// The community services' shared state back to what it was at program start in one call: the
// client that starts over, and the tests between their cases.
#pragma once

// Closes the community windows that are open (help, chat, party chat, mahjong, messages) and
// the GM-service socket; stops the translation client and forgets its settings; an empty
// party, no GM call, no messenger history, no failed browser start. The program launcher is
// installed by whoever runs the client and stays.
void ResetCommunityState();
