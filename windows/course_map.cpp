/*
 * Passes each request on to the course window behind a plain CGump pointer; a null pointer, an
 * object that fails IsValidObject or another kind of window makes the call do nothing.
 */
#include "windows/course_map.h"

#include "windows/course_gump.h"

namespace {

CCourseGump* AsCourseGump(CGump* window) {
    return window && IsValidObject(window) && window->IsCourseGump() ? static_cast<CCourseGump*>(window)
                                                                     : nullptr;
}

} // namespace

void RenderCourseMap(CGump* window) {
    if (CCourseGump* course = AsCourseGump(window)) course->RenderMap();
}

void SetCourseMapEditing(CGump* window, bool editing) {
    if (CCourseGump* course = AsCourseGump(window)) course->SetEditing(editing);
}

void EndCourseMapDrag(CGump* window) {
    if (CCourseGump* course = AsCourseGump(window)) course->EndPinDrag();
}
