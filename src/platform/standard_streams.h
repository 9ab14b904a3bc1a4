// The three standard streams, made sure to be open before the run opens
// any file, so that no file of the run can take the place of one of them.
#pragma once

namespace zolven {

/// Opens the null device on every standard descriptor (0, 1, 2) that is
/// closed: for reading on 0, for writing on 1 and 2. Call before anything
/// else is opened.
void openClosedStandardStreams();

}  // namespace zolven
