/*
 * Stands in for a terminal: tests queue keys and idle marks, the program's waits take them from
 * the front, and shows, tones, pauses and services are counted. A wait on a spent queue and the
 * program's end both leave by exception. The state outlives a single test, so ScriptReset has to
 * come before each new script.
 */
#include "console/scripted_backend.h"

#include <deque>
#include <optional>

#include "console/console_backend.h"
#include "console/screen.h"

namespace {

struct Script {
  // An empty optional is an idle mark.
  std::deque<std::optional<std::string>> keys;
  int tones = 0;
  int pauses = 0;
  int shows = 0;
  int services = 0;
  bool keep_shown = false;
  std::vector<Screen> shown;
};

Script& State() {
  static Script script;
  return script;
}

}  // namespace

void ScriptReset() {
  ResetScreen();
  State() = Script{};
}

void ScriptKeys(std::string_view typed) {
  for (char c : typed) State().keys.emplace_back(std::string(1, c));
}

void ScriptKey(const std::string& key) {
  State().keys.emplace_back(key);
}

void ScriptIdle() {
  State().keys.emplace_back(std::nullopt);
}

int ScriptedKeysLeft() {
  int count = 0;
  for (const auto& key : State().keys) count += key.has_value() ? 1 : 0;
  return count;
}

int ScriptedTones() {
  return State().tones;
}
int ScriptedPauses() {
  return State().pauses;
}
int ScriptedShows() {
  return State().shows;
}
int ScriptedServices() {
  return State().services;
}

void BackendOpen() {}

void ScriptKeepShownScreens() {
  State().keep_shown = true;
}

// Refers to the live list: later shows may add to it and ScriptReset empties it.
const std::vector<Screen>& ScriptedShownScreens() {
  return State().shown;
}

void BackendShow(const Screen& screen) {
  ++State().shows;
  if (State().keep_shown) State().shown.push_back(screen);
}

std::string BackendWaitKey() {
  // The user paused and then typed on: idle marks are passed over.
  while (!State().keys.empty() && !State().keys.front().has_value()) State().keys.pop_front();
  // Marks left at the end do not keep the script going, as they were dropped above.
  if (State().keys.empty()) throw ScriptEnded{};
  std::string key = *State().keys.front();
  State().keys.pop_front();
  return key;
}

// The mark itself stays: from a, b, mark, c this leaves mark, c, and a second call drops nothing
// until a wait has passed the mark.
void BackendDiscardKeys() {
  while (!State().keys.empty() && State().keys.front().has_value()) State().keys.pop_front();
}

void BackendTone(float, float) {
  ++State().tones;
}

void BackendPause(int) {
  ++State().pauses;
}

void BackendService(const Screen&) {
  ++State().services;
}

void BackendEnd(int status, std::string_view farewell) {
  // The farewell is copied because the text it views may be gone once the stack unwinds.
  throw ProgramEnded{status, std::string(farewell)};
}
