#include "windows/course_map.h"

void RenderCourseMap(CGump*) {
    // stand-in: the course-map window draws the map with its pins
}

void SetCourseMapEditing(CGump*, bool) {
    // stand-in: the course-map window's edit and clear buttons follow the edit state
}
