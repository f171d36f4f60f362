// The shared fixture of the end-to-end tests: the program started on a pseudo-terminal
// in a fresh temporary folder holding a card collection, stopped and the folder removed
// at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.h"

class EndToEndTest : public testing::Test {
 protected:
  void TearDown() override { StopAndRemove(); }

  // Starts the program in a fresh folder holding the files. options.working_directory is
  // set to that folder. On failure the test has a fatal failure (see HasFatalFailure).
  void StartInFolder(const std::vector<FileBytes>& files, PtyOptions options = {}) {
    directory_ = MakeCardDirectory(files);
    ASSERT_FALSE(directory_.empty());
    options.working_directory = directory_;
    ASSERT_TRUE(StartProgram(program_, options)) << program_.error;
  }

  // Stops the program and removes its folder, so that a test can start it again.
  void StopAndRemove() {
    StopProgram(program_);
    RemoveCardDirectory(directory_);
    directory_.clear();
  }

  PtyProgram program_;
  std::string directory_;
};

// The same for a test run once for each of a list of parameters.
template <typename Parameter>
class EndToEndTestWithParam : public EndToEndTest, public testing::WithParamInterface<Parameter> {};
