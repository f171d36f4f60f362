// Whether the terminal named by TERM can show a full screen.
#pragma once

#include <string>

// Empty when the terminal type named by TERM is known and can move the cursor to any
// cell; otherwise a one-line reason, such as that TERM=dumb cannot. Reads the terminal
// description only: nothing is sent to the terminal and curses is left unset.
std::string TerminalTypeProblem();
