/*
 * Answers whether the machine is online from a pinned override, a supplied probe or the system's
 * interface list, in that order of preference.
 */
#include "engine/Reachability.h"

#if !defined(__EMSCRIPTEN__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#define HEXFRAY_HAS_INTERFACES 1
#endif

#include "engine/Clock.h"

namespace engine {

bool HasNetworkInterface() {
#ifndef HEXFRAY_HAS_INTERFACES
  // A browser page lists no interfaces; its front end gives the page's online state as probe.
  return false;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // getifaddrs may list an interface without an address, and the family is read through this
    // pointer below.
    if (!i->ifa_addr) continue;
    unsigned flags = i->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    int family = i->ifa_addr->sa_family;
    found = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return found;
#endif
}

bool Reachability::IsReachable() const {
  if (override_) return *override_;
  std::uint64_t frame = clock_.FrameCount();
  // An empty cachedFrame_ differs from any frame number, so the first call, or the first after
  // SetProbe, asks anew.
  if (cachedFrame_ != frame) {
    cached_ = probe_ ? probe_() : HasNetworkInterface();
    cachedFrame_ = frame;
  }
  return cached_;
}

}  // namespace engine
