// The JSON report: the statistics of the plain report as counts, then the
// listed files in the same order, every text in UTF-8 from code page 437.
#include "report/json_report.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "report/file_list.h"
#include "report/report_format.h"

namespace zolven {
namespace {

// The Unicode characters of code page 437's upper half, 0x80 to 0xFF. The
// lower half is ASCII, its control bytes included.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// What one byte becomes inside a JSON string: its UTF-8 bytes, or its
// escape. At most six bytes ("\u001b").
struct JsonPiece {
  char bytes[6] = {};
  unsigned char length = 0;
};

// The escape of a byte that a JSON string may not hold as it is: the short
// form of the quote, the backslash and the common controls, else \u00XX.
constexpr JsonPiece escapeOf(unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  JsonPiece piece;
  char* out = piece.bytes;
  *out++ = '\\';
  switch (byte) {
    case '"':
    case '\\':
      *out++ = static_cast<char>(byte);
      break;
    case '\b':
      *out++ = 'b';
      break;
    case '\f':
      *out++ = 'f';
      break;
    case '\n':
      *out++ = 'n';
      break;
    case '\r':
      *out++ = 'r';
      break;
    case '\t':
      *out++ = 't';
      break;
    default:
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
      break;
  }
  piece.length = static_cast<unsigned char>(out - piece.bytes);
  return piece;
}

// What the code page 437 byte becomes in a JSON string.
constexpr JsonPiece pieceOf(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') {
    return escapeOf(byte);
  }
  JsonPiece piece;
  if (byte < 0x80) {
    piece.bytes[0] = static_cast<char>(byte);
    piece.length = 1;
    return piece;
  }
  // Every character of the upper half lies below U+10000: two or three
  // bytes of UTF-8.
  const char16_t code = kUpperHalf[byte - 0x80];
  if (code < 0x800) {
    piece.bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    piece.bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    piece.length = 2;
  } else {
    piece.bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    piece.bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    piece.bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    piece.length = 3;
  }
  return piece;
}

// The pieces of all 256 bytes, made once at compile time.
constexpr std::array<JsonPiece, 256> makePieces() {
  std::array<JsonPiece, 256> pieces{};
  for (int byte = 0; byte < 256; ++byte) {
    pieces[static_cast<size_t>(byte)] =
        pieceOf(static_cast<unsigned char>(byte));
  }
  return pieces;
}

constexpr std::array<JsonPiece, 256> kPieces = makePieces();

// The most bytes a JSON string of `length` bytes of a name takes: its
// quotes, and six bytes a byte.
constexpr size_t jsonStringRoom(size_t length) { return 2 + 6 * length; }

// Writes the `length` code page 437 bytes as a quoted JSON string at `out`,
// which has jsonStringRoom(length) bytes of room; answers where it ends.
// The one rule of what a name becomes in the document.
char* writeJsonString(char* out, const unsigned char* bytes, size_t length) {
  *out++ = '"';
  for (size_t i = 0; i < length; ++i) {
    const JsonPiece& piece = kPieces[bytes[i]];
    if (piece.length == 1) {
      *out++ = piece.bytes[0];
    } else {
      std::memcpy(out, piece.bytes, sizeof piece.bytes);
      out += piece.length;
    }
  }
  *out++ = '"';
  return out;
}

// The document, one field a line and one listed file a line. A field the
// report of this kind of input does not state is null.
const char kOpen[] = "{\n";
const char kInputFormat[] = "  \"input\": \"%s\",\n";
const char* const kInputKind[2] = {"caller log", "download list"};
const char kDatesLead[] = "  \"dates\": ";
const char kFirstDateLead[] = "{\"first\": ";
const char kLastDateLead[] = ", \"last\": ";
const char kDatesEnd[] = "},\n";
const char kNull[] = "null";
const char kNoDates[] = "  \"dates\": null,\n";
const char kDownloadsFormat[] =
    "  \"downloads\": {\"attempted\": %" PRIu64 ", \"successful\": %" PRIu64;
const char kUploadsFormat[] =
    "  \"uploads\": {\"attempted\": %" PRIu64 ", \"successful\": %" PRIu64;
const char kTotalFormat[] = "  \"downloads\": {\"total\": %" PRIu64;
const char kNoUploads[] = "  \"uploads\": null,\n";
const char kProtocolsLead[] = ", \"protocols\": {";
const char kProtocolFormat[] = "%s\"%c\": %" PRIu64;
const char kProtocolsEnd[] = "}},\n";
const char kCountsFormat[] =
    "  \"distinctFiles\": %" PRId64 ",\n  \"minimumCount\": %d,\n";
const char kFilesOpen[] = "  \"files\": [";
const char kFileLead[] = "\n    {\"name\": ";
const char kFileCountLead[] = ", \"count\": ";
const char kFileEnd[] = "}";
const char kFileSeparator[] = ",";
const char kFilesEndAfterFiles[] = "\n  ]\n}\n";
const char kFilesEndEmpty[] = "]\n}\n";
const char kSeparator[] = ", ";

// The document gathers here and goes to the stream, as it stands, once
// this much of it is waiting; the buffer has room for that and for any
// field or listed file of a name up to kDirectNameBytes long after it.
constexpr size_t kFlushBytes = 4096;
constexpr size_t kDirectNameBytes = 512;
constexpr size_t kTextBytes =
    kFlushBytes + jsonStringRoom(kDirectNameBytes) + 256;

class JsonText {
 public:
  explicit JsonText(ReportStream& stream) : stream_(stream) {}
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;
  ~JsonText() { flush(); }

  void puts(const char* text) {
    append(text, std::strlen(text));
    flushIfFull();
  }

  void format(const char* pattern, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
  {
    char piece[256];  // more than any field with two 64-bit numbers needs
    std::va_list args;
    va_start(args, pattern);
    const int length = std::vsnprintf(piece, sizeof piece, pattern, args);
    va_end(args);
    assert(length >= 0 && static_cast<size_t>(length) < sizeof piece);
    if (length > 0) {
      append(piece, std::min(static_cast<size_t>(length), sizeof piece - 1));
    }
    flushIfFull();
  }

  void string(const unsigned char* bytes, size_t length) {
    if (length <= kDirectNameBytes) {
      used_ = static_cast<size_t>(
          writeJsonString(text_ + used_, bytes, length) - text_);
    } else {
      std::string text;
      appendJsonString(text, bytes, length);
      append(text.data(), text.size());
    }
    flushIfFull();
  }

  // One number without a format: a file list may hold millions.
  void integer(int64_t value) {
    const std::to_chars_result end =
        std::to_chars(text_ + used_, text_ + used_ + 24, value);
    used_ = static_cast<size_t>(end.ptr - text_);
  }

  void flush() {
    streamWriteRaw(stream_, text_, used_);
    used_ = 0;
  }

 private:
  // Adds bytes of any length; the room a later field needs is kept.
  void append(const char* bytes, size_t length) {
    if (length > kFlushBytes - std::min(used_, kFlushBytes)) {
      flush();
      if (length > kFlushBytes) {
        streamWriteRaw(stream_, bytes, length);
        return;
      }
    }
    std::memcpy(text_ + used_, bytes, length);
    used_ += length;
  }

  void flushIfFull() {
    if (used_ >= kFlushBytes) flush();
  }

  ReportStream& stream_;
  char text_[kTextBytes];
  size_t used_ = 0;  // at most kFlushBytes after every operation but one
};

// A date as the plain report shows it; null when it shows none.
void writeDate(JsonText& json, const unsigned char (&date)[9]) {
  const char* const text = dateText(date);
  const size_t length = std::strlen(text);
  if (length == 0) {
    json.puts(kNull);
  } else {
    json.string(reinterpret_cast<const unsigned char*>(text), length);
  }
}

// The letters of one direction with a count, in letter order.
void writeProtocols(JsonText& json, const TallyStore& store,
                    Direction direction) {
  const int row = static_cast<int>(direction);
  json.puts(kProtocolsLead);
  const char* separator = "";
  for (int letter = 0; letter < kProtocolLetters; ++letter) {
    const uint64_t cell = store.protocols[row][letter];
    if (cell == 0) continue;
    json.format(kProtocolFormat, separator, 'A' + letter, cell);
    separator = kSeparator;
  }
  json.puts(kProtocolsEnd);
}

// The fields of a caller log: the dates, and downloads and uploads with
// their protocols.
void writeCallerLogFields(JsonText& json, const TallyStore& store) {
  const TransferCounts& t = store.transfers;
  json.puts(kDatesLead);
  json.puts(kFirstDateLead);
  writeDate(json, store.dates.firstDate);
  json.puts(kLastDateLead);
  writeDate(json, store.dates.lastDate);
  json.puts(kDatesEnd);
  json.format(kDownloadsFormat, t.downloadsAttempted, t.downloadsSuccessful);
  writeProtocols(json, store, Direction::Download);
  json.format(kUploadsFormat, t.uploadsAttempted, t.uploadsSuccessful);
  writeProtocols(json, store, Direction::Upload);
}

// A download list knows no dates, outcomes or uploads: every line is a
// successful download.
void writeDownloadListFields(JsonText& json, const TallyStore& store) {
  json.puts(kNoDates);
  json.format(kTotalFormat, store.transfers.downloadsSuccessful);
  writeProtocols(json, store, Direction::Download);
  json.puts(kNoUploads);
}

// The files the plain report lists: in popularity order, down to the first
// one below the minimum count.
void writeFiles(JsonText& json, const TallyStore& store, int16_t minimumCount) {
  json.puts(kFilesOpen);
  const size_t listed = listedFileCount(store, minimumCount);
  for (size_t i = 0; i < listed; ++i) {
    const FileEntry* const entry = store.entries[i];
    if (i != 0) json.puts(kFileSeparator);
    json.puts(kFileLead);
    json.string(reinterpret_cast<const unsigned char*>(entry->name.data()),
                entry->name.size());
    json.puts(kFileCountLead);
    json.integer(entry->count);
    json.puts(kFileEnd);
  }
  json.puts(listed != 0 ? kFilesEndAfterFiles : kFilesEndEmpty);
}

}  // namespace

void appendJsonString(std::string& out, const unsigned char* bytes,
                      size_t length) {
  const size_t start = out.size();
  out.resize(start + jsonStringRoom(length));
  const char* const end = writeJsonString(out.data() + start, bytes, length);
  out.resize(static_cast<size_t>(end - out.data()));
}

void writeJsonReport(ReportStream& stream, const TallyStore& store,
                     int16_t minimumCount) {
  JsonText json(stream);
  const bool downloadList = store.input == InputKind::DownloadList;
  json.puts(kOpen);
  json.format(kInputFormat, kInputKind[downloadList ? 1 : 0]);
  if (downloadList) {
    writeDownloadListFields(json, store);
  } else {
    writeCallerLogFields(json, store);
  }
  json.format(kCountsFormat, entryCount(store), static_cast<int>(minimumCount));
  writeFiles(json, store, minimumCount);
}

}  // namespace zolven
