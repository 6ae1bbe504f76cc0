// The app's own release number as users see it and the update check compares it: one decimal
// number with one dot ("0.1"). The build sets it beside the project's version (CMakeLists.txt),
// which is this number with ".0" appended.
#pragma once

const char* AppVersionText();
