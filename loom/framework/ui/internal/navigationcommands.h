#pragma once

#include "framework/rcommand/rcommandtypes.h"

namespace loom::ui::navcommands {
// The navigation commands, built once at start-up and shared by the command list and the controller.
extern const rcommand::Command ESCAPE;
extern const rcommand::Command NEXT_SECTION;
extern const rcommand::Command PREV_SECTION;
extern const rcommand::Command NEXT_PANEL;
extern const rcommand::Command PREV_PANEL;
extern const rcommand::Command NEXT_TAB;
extern const rcommand::Command PREV_TAB;
extern const rcommand::Command RIGHT;
extern const rcommand::Command LEFT;
extern const rcommand::Command UP;
extern const rcommand::Command DOWN;
extern const rcommand::Command FIRST_CONTROL;
extern const rcommand::Command LAST_CONTROL;
extern const rcommand::Command NEXTROW_CONTROL;
extern const rcommand::Command PREVROW_CONTROL;
extern const rcommand::Command TRIGGER_CONTROL;
} // namespace loom::ui::navcommands
