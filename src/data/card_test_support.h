// Shared fixture for the card reader tests: a fresh temporary directory as the current
// directory, files written into it byte for byte, and the fatal error message read back
// from the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/scripted_backend.h"
#include "data/card_database.h"

class CardDirectoryTest : public testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/starsift-cards-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    ScriptReset();
    ResetProgramState();
    ResetCardDatabase();
    SetColours(14, 1);
    ClearScreen();
  }

  void TearDown() override {
    ResetCardDatabase();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // The message of the fatal error stop on the screen, or "" when there is none.
  static std::string FatalMessage() {
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::string text = RowText(row);
      const auto at = text.find(" in module RATINGS  at address ");
      if (at != std::string::npos) return text.substr(0, at);
    }
    return "";
  }

 protected:
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};
