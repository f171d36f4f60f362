#include "console/scripted_backend.h"

#include <deque>
#include <optional>

#include "console/console_backend.h"
#include "console/screen.h"

namespace {

// An empty optional is an idle mark.
std::deque<std::optional<Text>> g_keys;
int g_tones = 0;
int g_pauses = 0;
int g_shows = 0;
bool g_keep_shown = false;
std::vector<Screen> g_shown;

}  // namespace

void ScriptReset() {
  ResetScreen();
  g_keys.clear();
  g_tones = 0;
  g_pauses = 0;
  g_shows = 0;
  g_keep_shown = false;
  g_shown.clear();
}

void ScriptKeys(std::string_view typed) {
  for (char c : typed) g_keys.emplace_back(Text(1, c));
}

void ScriptKey(const Text& key) {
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

void ScriptKeepShownScreens() {
  g_keep_shown = true;
}

const std::vector<Screen>& ScriptedShownScreens() {
  return g_shown;
}

void BackendShow(const Screen& screen) {
  ++g_shows;
  if (g_keep_shown) g_shown.push_back(screen);
}

Text BackendWaitKey() {
  // The user paused and then typed on: idle marks are passed over.
  while (!g_keys.empty() && !g_keys.front().has_value()) g_keys.pop_front();
  if (g_keys.empty()) throw ScriptEnded{};
  Text key = *g_keys.front();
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

void BackendEnd(int status, std::string_view farewell) {
  throw ProgramEnded{status, std::string(farewell)};
}
