/*
 * Runs the check on capable, incapable, unknown, empty and unset values of TERM, each set by a
 * guard that restores the environment before the next case.
 */
#include "console/terminal_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets TERM for one test and puts the old value back.
struct TermVariable {
  explicit TermVariable(const char* value) {
    // Copied, since changing TERM below may invalidate the pointer from getenv.
    if (const char* old = std::getenv("TERM")) saved = old;
    if (value == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", value, 1);
    }
  }
  ~TermVariable() {
    if (saved) {
      setenv("TERM", saved->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  // Holds no value when TERM was unset, which differs from an empty TERM.
  std::optional<std::string> saved;
};

TEST(TerminalTypeTest, FullScreenTerminalsPassOthersAreNamed) {
  const struct {
    const char* term;
    const char* problem;  // a part of the reason, or empty when the terminal passes
  } cases[] = {
      {"xterm", ""},
      {"xterm-256color", ""},
      {"vt100", ""},
      {"dumb", "\"dumb\" cannot move the cursor"},
      {"no-such-terminal", "\"no-such-terminal\" is unknown"},
      {"", "TERM is not set"},
      {nullptr, "TERM is not set"},
  };
  for (const auto& c : cases) {
    const TermVariable term(c.term);
    const std::string problem = TerminalTypeProblem();
    const std::string name = c.term == nullptr ? "(unset)" : c.term;
    // Compared whole, because finding an empty part succeeds at position 0 in any reason.
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << name << ": " << problem;
    }
  }
}

}  // namespace
