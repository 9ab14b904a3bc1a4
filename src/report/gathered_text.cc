// The gathering buffer's rare paths: a piece that does not fit behind what
// is gathered, and the writing out.
#include "report/gathered_text.h"

namespace zolven {

char* GatheredText::reserveFlushed(size_t length) {
  flush();
  if (length > capacity_) {
    // The old buffer goes before the larger one is taken; should that
    // throw, the buffer is left empty and without room.
    bytes_.reset();
    capacity_ = 0;
    bytes_.reset(new char[length]);
    capacity_ = length;
  }
#ifndef NDEBUG
  reserved_ = length;
#endif
  return bytes_.get();
}

void GatheredText::flush() {
  if (used_ == 0) return;
  if (lineEnds_ == LineEnds::CrLf) {
    streamWrite(stream_, bytes_.get(), used_);
  } else {
    streamWriteRaw(stream_, bytes_.get(), used_);
  }
  used_ = 0;
}

}  // namespace zolven
