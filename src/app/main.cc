// Starsift: searches a collection of rated cards in the current directory.
#include "app/main_sequence.h"
#include "console/console.h"

int main() {
  OpenConsole();
  RunMainSequence();
}
