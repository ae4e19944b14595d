// The course-map window as the map pin messages reach it.
#pragma once

class CGump;

// The map window draws its course pins anew.
void RenderCourseMap(CGump* window);
// Editing on or off: the edit button shows the state, centred, and the clear button is shown
// only while editing.
void SetCourseMapEditing(CGump* window, bool editing);
// The server is about to change the pins: a pin the player holds goes back to its place first,
// so that the server's change applies to the list the server knows.
void EndCourseMapDrag(CGump* window);
