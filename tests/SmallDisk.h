#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Runs `check` in a child process with a file system of `bytes` mounted on `dir` (an empty
// folder) and returns what it found wrong ("" when nothing), or nothing when no such file system
// can be mounted here: mounting takes root. The mount lives in a mount namespace of the child's
// own, so it goes with the child, however the child ends.
inline std::optional<std::string> OnSmallDisk(const std::filesystem::path& dir, std::size_t bytes,
                                              const std::function<std::string()>& check) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string size = "size=" + std::to_string(bytes);
    const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
    const std::string report = mounted ? "ran:" + check() : "none";
    const bool told =
        write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(told ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (report == "none") return std::nullopt;
  if (report.rfind("ran:", 0) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the check on the small disk died (status " + std::to_string(status) + ")";
  }
  return report.substr(4);
}
