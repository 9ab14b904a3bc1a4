// The popular-file list of both reports: a header for each group of equal
// counts and rows of five cells, in a report's own style; and the uploaded
// files in the same cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/report_choice.h"
#include "report/report_stream.h"
#include "tally/tally_store.h"
#include "tally/upload_table.h"

namespace zolven {

/// What sets one report's file lists apart: the text before each group
/// header, the text after it, and the text at the start of each row.
struct FileListStyle {
  const char* headerLead;
  const char* headerEnd;
  const char* rowLead;
  // Around each count of the compact ranking (/K); the end goes back to the
  // row's colour.
  const char* countLead = "";
  const char* countEnd = "";
};

/// How many entries, from the first, a report lists: those in popularity
/// order with at least the minimum count and, with a list length, at least
/// the count of the entry in that place (the entries tied with it stay).
size_t listedFileCount(const TallyStore& store, const ReportChoice& choice);

/// Calls `visit(i, entry)` for each of the first `listed` entries, in
/// popularity order. The sorted list visits the entries in no order of
/// memory: asking for the one some places ahead, on both lines it may
/// straddle, hides the wait for it behind the writing.
template <typename Visit>
void visitListedFiles(const TallyStore& store, size_t listed, Visit&& visit) {
  constexpr size_t kAhead = 32;
  for (size_t i = 0; i < listed; ++i) {
    if (i + kAhead < listed) {
      const FileEntry* const ahead = entryList(store)[i + kAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(&ahead->count);
    }
    visit(i, *entryList(store)[i]);
  }
}

/// Writes the popular-file list: the listed entries, one header per count,
/// rows of five cells; or, for a compact choice, one header and the listed
/// entries ranked in two columns read downwards, each cell the rank (equal
/// counts share the rank of the first), the name and the count.
void writeFileList(ReportStream& stream, const TallyStore& store,
                   const ReportChoice& choice, const FileListStyle& style);

/// Writes the uploaded files: the header "Files Uploaded" and rows of five
/// cells, as the popular-file list's, each name once in the order first
/// uploaded; one cell "none" when there is no upload.
void writeUploadList(ReportStream& stream, const UploadTable& uploads,
                     const FileListStyle& style);

}  // namespace zolven
