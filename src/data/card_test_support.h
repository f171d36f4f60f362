// Shared fixture for the card reader tests: a fresh temporary directory with files
// written into it byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class CardDirectoryTest : public testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/starsift-cards-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }

  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The path of a file of the test's directory.
  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::string Directory() const { return directory_.string(); }

 protected:
  std::filesystem::path directory_;
};
