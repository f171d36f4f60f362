// The program run without any terminal, as the command-line forms are used: standard input
// from /dev/null, standard output and error caught, the exit status taken.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_harness.h"

struct ProgramRun {
  int status = -1;  // exit code, 128 + signal, or -1 when it did not end in time
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits for the child, killing it once the deadline has passed.
inline int Reap(pid_t pid) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kDefaultWaitMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// A limit set on the child before the program starts (setrlimit), with no descriptor
// left open beyond the standard three.
struct ChildLimit {
  int resource = RLIMIT_NOFILE;
  rlim_t value = RLIM_INFINITY;
};

// Starts the program in `directory` with standard input from /dev/null, standard error
// into a file and standard output into `out` (a descriptor the child takes over), under
// `limit` when one is given.
inline pid_t StartWithoutTerminal(const std::vector<std::string>& arguments,
                                  const std::string& directory, int out,
                                  const std::string& err_path, const ChildLimit* limit = nullptr) {
  std::vector<std::string> words = {STARSIFT_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string term = "TERM=xterm-256color";
  std::string locale = "LC_ALL=C.UTF-8";
  char* envp[] = {term.data(), locale.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || err < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    if (limit != nullptr) {
      for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
      const rlimit limited = {limit->value, limit->value};
      if (setrlimit(limit->resource, &limited) != 0) _exit(127);
    }
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  return pid;
}

// Runs the program to its end with its output caught in files, under `limit` when one
// is given.
inline ProgramRun RunWithoutTerminal(const std::vector<std::string>& arguments,
                                     const std::string& directory,
                                     const ChildLimit* limit = nullptr) {
  char pattern[] = "/tmp/starsift-run-XXXXXX";
  ProgramRun run;
  if (mkdtemp(pattern) == nullptr) return run;
  const std::string scratch = pattern;
  const int out = open((scratch + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = StartWithoutTerminal(arguments, directory, out, scratch + "/err", limit);
  close(out);
  if (pid > 0) run.status = Reap(pid);
  run.out = ReadWhole(scratch + "/out");
  run.err = ReadWhole(scratch + "/err");
  RemoveCardDirectory(scratch);
  return run;
}
