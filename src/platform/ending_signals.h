// The signals that end a run early: each first has the run remove what it
// must not leave behind, and the commit of the reports holds them back.
#pragma once

namespace zolven {

/// Has every signal whose default action ends the process (on Windows the
/// console's Ctrl+C, Ctrl+Break and close) call `cleanUp` and then end the
/// process as it would have. A signal ignored when the run starts (nohup)
/// stays ignored. Called once, before the first file to clean up is made;
/// `cleanUp` must be safe in a signal handler.
void catchEndingSignals(void (*cleanUp)());

/// Holds the ending signals back until the matching releaseEndingSignals;
/// holds nest. Called on the main thread only.
void holdEndingSignals();

/// Lets the ending signals in again once every hold is released; one that
/// came meanwhile takes effect now.
void releaseEndingSignals();

}  // namespace zolven
