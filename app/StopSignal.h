#pragma once

// A headless run asked to stop (SIGINT, SIGTERM) ends at the next frame boundary instead of
// where it stands, so that what it changed is committed as a window's quit commits it. The
// window needs none of this: its toolkit turns the same signals into its quit event.
namespace StopSignal {

// Catches SIGINT and SIGTERM from now on; for headless runs only.
void Install();
// The signal that asked the run to stop, or 0 while none has.
int Received();
// The exit code of a run ended by `signal`, as a shell reports a process killed by it.
inline int ExitCode(int signal) {
  return 128 + signal;
}

}  // namespace StopSignal
