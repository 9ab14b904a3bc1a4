// The three standard streams, made sure to be open before the run opens
// any file, so that no file of the run can take the place of one of them.
#pragma once

namespace zolven {

/// Opens the null device on every standard descriptor (0, 1, 2) that is
/// closed: for reading on 0, for writing on 1 and 2. Call before anything
/// else is opened.
void openClosedStandardStreams();

/// At the very end: closes standard output and standard error and answers
/// the exit status, `status` or 1 in place of 0 if a write to either
/// failed, or the close (which may be the first to hear of a failed write).
/// A failure on standard output is said on standard error, as any failed
/// write of the run is.
int closeStandardStreams(int status);

}  // namespace zolven
