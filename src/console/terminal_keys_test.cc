/*
 * Checks the three steps from terminal input to PC key texts, each with a table of inputs and
 * expected results. Curses codes and escape sequences are plain values and need no running
 * terminal. The typed characters depend on LC_CTYPE, so each of their rows sets its locale through
 * a CharacterSet, which restores the earlier one when it goes out of scope.
 */
#include "console/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Built from a list of characters, because a string made from a literal that begins with a zero
// byte would be empty.
std::string Extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// The last rows are codes that must give no key: a function key past F12, mouse and resize events,
// and -1, which getch returns when it has nothing to read.
TEST(TerminalKeysTest, CursesCodesBecomePcKeys) {
  const struct {
    int code;
    std::string key;
  } cases[] = {
      {'e', "e"},
      {'E', "E"},
      {'\r', "\r"},
      {'\n', "\r"},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {127, "\b"},
      {8, "\b"},
      {27, "\x1b"},
      {0xC9, "\xC9"},
      {KEY_HOME, Extended(71)},
      {KEY_UP, Extended(72)},
      {KEY_PPAGE, Extended(73)},
      {KEY_LEFT, Extended(75)},
      {KEY_RIGHT, Extended(77)},
      {KEY_END, Extended(79)},
      {KEY_DOWN, Extended(80)},
      {KEY_NPAGE, Extended(81)},
      {KEY_IC, Extended(82)},
      {KEY_DC, Extended(83)},
      {KEY_BTAB, Extended(15)},
      {KEY_F(1), Extended(59)},
      {KEY_F(10), Extended(68)},
      {KEY_F(11), Extended(133)},
      {KEY_F(12), Extended(134)},
      {KEY_F(13), ""},
      {KEY_MOUSE, ""},
      {KEY_RESIZE, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFromCurses(c.code), c.key) << "code " << c.code;
}

// The rows from "[" to "[1;5H" follow one sequence as it grows, the way a reader would ask about
// it after each byte.
TEST(TerminalKeysTest, BytesAfterEscapeMakeASequenceOrTheEscapeKey) {
  const struct {
    const char* after_escape;
    EscapeStep step;
  } cases[] = {
      {"", EscapeStep::kLoneEscape},
      {"e", EscapeStep::kLoneEscape},  // Alt-e: Escape, then "e" as a key of its own
      {"\x1b", EscapeStep::kLoneEscape},
      {"[", EscapeStep::kNeedMore},
      {"[1", EscapeStep::kNeedMore},
      {"[1;5", EscapeStep::kNeedMore},
      {"[1;5H", EscapeStep::kComplete},
      {"[15~", EscapeStep::kComplete},
      {"[?", EscapeStep::kNeedMore},
      {"[ ", EscapeStep::kNeedMore},
      {"[A", EscapeStep::kComplete},
      {"[1\r", EscapeStep::kComplete},  // broken off by a control byte
      {"O", EscapeStep::kNeedMore},
      {"OP", EscapeStep::kComplete},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StepAfterEscape(c.after_escape), c.step) << "ESC " << c.after_escape;
  }
}

// Sets LC_CTYPE for the life of a test, and puts back the one before.
class CharacterSet {
 public:
  // The old name is fetched in the initialiser, before the body changes the locale, and kept as a
  // string because the next setlocale call may overwrite it.
  explicit CharacterSet(const char* locale) : before_(std::setlocale(LC_CTYPE, nullptr)) {
    set_ = std::setlocale(LC_CTYPE, locale) != nullptr;
  }
  ~CharacterSet() { std::setlocale(LC_CTYPE, before_.c_str()); }
  // A copy would put the old locale back a second time, at the end of its own life.
  CharacterSet(const CharacterSet&) = delete;
  CharacterSet& operator=(const CharacterSet&) = delete;
  bool set() const { return set_; }

 private:
  std::string before_;
  // Stays false when the system lacks the locale; LC_CTYPE is then unchanged.
  bool set_ = false;
};

TEST(TerminalKeysTest, ACharacterTypedInTheLocalesEncodingIsItsCodePage437Code) {
  // Where an 'a' follows a hex escape the literal is split, since 'a' is a hex digit and would be
  // read as part of the escape.
  const struct {
    const char* locale;
    std::string bytes;
    bool complete;
    std::string key;
    std::string rest;
  } cases[] = {
      {"C.UTF-8", "\xC3", false, "", ""},
      {"C.UTF-8", "\xC3\xA9", true, "\x82", ""},  // é
      {"C.UTF-8", "\xC2\xBD", true, "\xAB", ""},  // ½
      {"C.UTF-8", "\xE2\x96", false, "", ""},
      {"C.UTF-8", "\xE2\x96\x88", true, "\xDB", ""},          // █
      {"C.UTF-8", "\xE2\x82\xAC", true, "\xE2\x82\xAC", ""},  // €: none, its bytes
      {"C.UTF-8", "\xE2\x99\xAA", true, "\xE2\x99\xAA", ""},  // ♪ is 13, Enter: its bytes
      {"C.UTF-8",
       "\xC3"
       "a",
       true, "\xC3", "a"},  // broken off
      {"C.UTF-8",
       "\xE2\x82"
       "a",
       true, "\xE2",
       "\x82"
       "a"},
      {"C.UTF-8", "\xA9", true, "\xA9", ""},  // no first byte
      {"C", "\xC3", true, "\xC3", ""},        // bytes as they came
      {"C", "\x82", true, "\x82", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + testing::PrintToString(c.bytes));
    // Lives for one row, so the earlier locale is back before the next row sets its own, even when
    // an assertion below ends the test.
    const CharacterSet locale(c.locale);
    ASSERT_TRUE(locale.set());
    const CharacterStep step = StepInCharacter(c.bytes);
    EXPECT_EQ(step.complete, c.complete);
    EXPECT_EQ(step.key, c.key);
    EXPECT_EQ(step.rest, c.rest);
  }
}

}  // namespace
