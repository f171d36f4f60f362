#include "console/scripted_backend.h"

#include <deque>
#include <optional>

#include "console/console_backend.h"
#include "console/screen.h"

namespace {

// An empty optional is an idle mark.
std::deque<std::optional<std::string>> g_keys;
int g_tones = 0;
int g_pauses = 0;
int g_shows = 0;

}  // namespace

void ScriptReset() {
  ResetScreen();
  g_keys.clear();
  g_tones = 0;
  g_pauses = 0;
  g_shows = 0;
}

void ScriptKeys(std::string_view typed) {
  for (char c : typed) g_keys.emplace_back(std::string(1, c));
}

void ScriptKey(const std::string& key) {
  g_keys.emplace_back(key);
}

void ScriptIdle() {
  g_keys.emplace_back(std::nullopt);
}

int ScriptedKeysLeft() {
  int count = 0;
  for (const auto& key : g_keys) count += key.has_value() ? 1 : 0;
  return count;
}

int ScriptedTones() {
  return g_tones;
}
int ScriptedPauses() {
  return g_pauses;
}
int ScriptedShows() {
  return g_shows;
}

void BackendOpen() {}

void BackendShow(const Screen&) {
  ++g_shows;
}

std::string BackendWaitKey() {
  // The user paused and then typed on: idle marks are passed over.
  while (!g_keys.empty() && !g_keys.front().has_value()) g_keys.pop_front();
  if (g_keys.empty()) throw ScriptEnded{};
  std::string key = *g_keys.front();
  g_keys.pop_front();
  return key;
}

void BackendDiscardKeys() {
  while (!g_keys.empty() && g_keys.front().has_value()) g_keys.pop_front();
}

void BackendTone(float, float) {
  ++g_tones;
}

void BackendPause(int) {
  ++g_pauses;
}

void BackendEnd(int status) {
  throw ProgramEnded{status};
}
