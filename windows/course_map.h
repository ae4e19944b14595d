// The course-map window as the map pin messages reach it.
#pragma once

class CGump;

// The map window draws its course pins anew.
void RenderCourseMap(CGump* window);
// Editing on or off: the edit button shows the state, centred, and the clear button is shown
// only while editing.
void SetCourseMapEditing(CGump* window, bool editing);
