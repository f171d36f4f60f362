/*
 * Shows a read failure on the console, holds it there until a fresh key is pressed, then ends the
 * program with status 1.
 */
#include "app/fatal_error_stop.h"

#include <cstdio>
#include <string>

#include "console/console.h"

namespace {

constexpr std::string_view kModuleName = "RATINGS";
constexpr int kPauseMilliseconds = 500;

}  // namespace

void FatalErrorStop(const CardFailure& failure, std::string_view farewell) {
  std::string report(failure.message);
  report += " in module ";
  std::string module(kModuleName);
  // "RATINGS" has seven letters, so this adds one blank; with the one that opens " at address "
  // the report shows two.
  module.resize(8, ' ');
  report += module;
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", failure.site.segment, failure.site.offset);
  report += " at address ";
  report += address;

  PrintLine("");
  PrintLine(report);
  PrintLine("");
  PrintText("Hit any key to return to system");
  Pause(kPauseMilliseconds);
  // Coming after the pause, this also drops keys typed during it.
  DiscardTypedKeys();
  WaitKey();
  PrintLine("");
  // A failure must not look like success to whoever started the program.
  EndProgram(1, farewell);
}
