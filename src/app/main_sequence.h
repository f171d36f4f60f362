// The whole run of the program, from the first screen to the end.
#pragma once

// Sets the base colours, runs the criteria dialog, draws the results screen, reads and
// scans every card in order, waits for a key, clears the screen and ends the program.
[[noreturn]] void RunMainSequence();
