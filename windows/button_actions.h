// The actions behind the buttons of the menu bar and the paperdoll. Each is a GumpCallback
// that runs on the window holding the button; the paperdoll's ones act for the mobile it
// shows. Whatever an action needs and does not find (the player, the backpack, the window's
// mobile) makes it do nothing.
#pragma once

#include "gump/gump.h"

class CButtonActionsGump : public CGump {
public:
    // The status window of the window's mobile, opened or brought back (restored, raised, on
    // screen), and its status asked for (0x34 type 4).
    void OpenStatusCallback();
    // War and peace, when the window shows the player.
    void ToggleWarModeCallback();
    void OpenJournalCallback();
    // 0x06 for the player with bit 31: the server answers with the paperdoll.
    void OpenOwnPaperdollCallback();
    // Opens the radar, or switches an open one to its other size.
    void OpenRadarCallback();
    // 0x06 for the backpack.
    void OpenBackpackCallback();
    // The skill list (0x34 type 5), which then opens the skills window.
    void OpenSkillsCallback();
    // Raises an open chat window, or asks the server for one (0xB5).
    void OpenChatCallback();
    // 0xD7 sub-command 0x28.
    void OpenGuildCallback();
    void OpenOptionsCallback();
    // Saves the desktop, then asks "Quit Quellmoor?": yes goes back to the start screen, no
    // keeps the game. One question at a time.
    void ConfirmQuitCallback();
    // The help request (0x9B).
    void RequestHelpCallback();
    void ToggleContextHelpCallback();
};
