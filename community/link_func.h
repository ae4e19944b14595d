// What the window framework asks of the community services when the player follows a link
// in a document or presses on a GM call page. Declarations only; the bodies live with the
// help system, the GM-service connection, the GM call tools and the web pages.
#pragma once

#include <cstdint>

class CGump;
class CHtmlGump;

// Opens help topic n ("?Topic" links), forced for "?ForceTopic" links.
void OpenHelpTopic(int32_t topic, bool forced);
// Any other "?" link: the open context help window follows it (nothing when none is open).
void FollowContextHelpLink(const char16_t* target);
// An internal link: the text goes to the GM-service connection (command 1 opens it in the
// in-game web window).
void SendGMServiceWideText(int32_t command, const char16_t* text);
// An outside link: only http and https, only after the player agreed, by argument vector
// through the outside-programs layer, with every non-ASCII character sent as percent-encoded
// UTF-8. True when the browser was started.
bool OpenLinkedWebPage(const char16_t* url);
// The serial of the current GM call's customer; 0 when no call is shown.
uint32_t GetGMCallCustomerSerial();
// A GM call page is going away.
void ForgetGMCallPage(const CHtmlGump* page);
// The popup menu of a GM call page, at a point of the page.
void ShowGMCallMenu(CGump* page, int32_t x, int32_t y);
// The keyboard focus left an escalate window: its editing ends.
void EndEscalateGumpEditing(CGump* gump);
