/*
 * The handler only stores the signal's number, which callers poll.
 */
#include "app/StopSignal.h"

#include <csignal>

namespace StopSignal {

namespace {

// A handler's write to this type is never seen half done.
volatile std::sig_atomic_t received = 0;

extern "C" void Catch(int signal) {
  received = signal;
}

}  // namespace

void Install() {
  std::signal(SIGINT, Catch);
  std::signal(SIGTERM, Catch);
}

int Received() {
  return received;
}

}  // namespace StopSignal
