#pragma once

namespace mg::app {
// Sets the Qt variables the program runs with. Qt reads them when its first object is made, so this
// runs before any Qt object and any other thread exists.
void prepareQtEnvironment();
} // namespace mg::app
