#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// One environment variable set (or, given nothing, unset) for as long as this lives, and put
// back as it was afterwards, also when an assertion ends the test early.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* was = std::getenv(name_.c_str())) was_ = was;
    Set(value);
  }
  ~ScopedEnv() { Set(was_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_.c_str(), value->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> was_;
};
