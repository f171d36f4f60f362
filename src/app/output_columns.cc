/*
 * Asks by ioctl for the window size; a width of 0 counts as no answer.
 */
#include "app/output_columns.h"

#include <sys/ioctl.h>

int OutputColumns(int descriptor) {
  constexpr int kColumnsWithoutTerminal = 80;
  winsize size{};
  if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return kColumnsWithoutTerminal;
  }
  return size.ws_col;
}
