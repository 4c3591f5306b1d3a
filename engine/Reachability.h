#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

class Clock;

// Whether the machine has a network: some interface that is up, running, not loopback and
// carries an IPv4 or IPv6 address. It says nothing about a particular server being there.
bool HasNetworkInterface();

// The network check of the game. The command line can pin it to online or offline; otherwise
// the interfaces are looked at, at most once a frame.
class Reachability {
 public:
  using Probe = std::function<bool()>;

  explicit Reachability(const Clock& clock) : clock_(clock) {}

  bool IsReachable() const;
  // Set: always that answer; empty: the real check.
  void SetOverride(std::optional<bool> online) { override_ = online; }
  std::optional<bool> Override() const { return override_; }
  // What the real check asks (tests give their own); null restores the interface check.
  void SetProbe(Probe probe) {
    probe_ = std::move(probe);
    cachedFrame_.reset();
  }

 private:
  const Clock& clock_;
  std::optional<bool> override_;
  Probe probe_;
  mutable std::optional<std::uint64_t> cachedFrame_;
  mutable bool cached_ = false;
};

}  // namespace engine
