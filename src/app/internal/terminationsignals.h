#pragma once

namespace mg::app {
// SIGTERM and SIGINT (a session ending, Ctrl+C in a terminal) end the event loop normally, so the modules
// are de-initialised and the settings and logs are complete. Call once, after the Qt application exists.
void quitOnTerminationSignals();
} // namespace mg::app
