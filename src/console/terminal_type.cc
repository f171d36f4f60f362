/*
 * Checks that TERM is set, known to terminfo and able to address a cell, and reports the first
 * that fails.
 */
#include "console/terminal_type.h"

#include <unistd.h>

#include <cstdlib>

// term.h defines the capability names as macros, so it comes last.
#include <curses.h>
#include <term.h>

std::string TerminalTypeProblem() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return "TERM is not set, so the terminal type is unknown";
  const std::string name = type;
  // Given an error pointer, setupterm returns on failure; with a null one it would print a message
  // and exit.
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    return "the terminal type \"" + name + "\" is unknown (check TERM)";
  }
  const char* move_to_cell = tigetstr("cup");
  const bool addressable =
      move_to_cell != nullptr && move_to_cell != reinterpret_cast<const char*>(-1);
  // This frees the description, so the capability is tested first.
  del_curterm(cur_term);
  if (!addressable) return "the terminal type \"" + name + "\" cannot move the cursor (check TERM)";
  return std::string();
}
