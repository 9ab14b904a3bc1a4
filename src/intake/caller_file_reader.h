// Reads one input file through the fixed window, hands its records to the
// parser that the log format selects, and shows a row of percentages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "intake/record.h"
#include "platform/input_file.h"
#include "tally/tally_store.h"

namespace zolven {

/// Size of the one window every input is read through.
inline constexpr int64_t kWindowBytes = 16384;

/// A file of known length is read this many bytes at a time, and each
/// window is a view over the bytes read: it hands every record the bytes
/// that reading one window at a time would.
inline constexpr int64_t kReadBlockBytes = int64_t{64} << 10;

enum class ReadStatus { Read, CannotOpen, ReadFailed, Stopped };

/// How reading one file ended; `stop` and `recordNumber` tell, for Stopped,
/// which record ended the run and why.
struct ReadOutcome {
  ReadStatus status = ReadStatus::Read;
  RecordStop stop = RecordStop::None;
  int64_t recordNumber = 0;
};

/// The caller-file name that stands for standard input.
inline constexpr char kStandardInputName[] = "-";

/// Opens and reads the named input, a caller log or a download list as
/// `store.input` says, or standard input for "-". Prints nothing when it
/// cannot be opened.
ReadOutcome readInputFile(const std::string& name, TallyStore& store,
                          unsigned char* window, std::FILE* console);

/// Reads an opened source, as readInputFile reads, with the parser that
/// `store.input` selects inlined in the read cycle, a caller log's records
/// taken in rows mid-window; `name` is what the progress header shows.
ReadOutcome readInputInline(InputSource& source, const std::string& name,
                            TallyStore& store, unsigned char* window,
                            std::FILE* console);

}  // namespace zolven
