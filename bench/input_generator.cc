// The benchmark's input generator: calls with their date or time lines,
// activity lines and transfers, laid out as the boards wrote them.
#include "input_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace zolven::bench {
namespace {

constexpr size_t kPaddedText = 62;  // a padded line: 62 characters, CR, LF
constexpr size_t kShortTextMax = 60;
constexpr size_t kFixedRecord = 64;
constexpr size_t kMaxRecord = 128;  // room fill() keeps for one record

const char* const kFirstNames[] = {
    "JOHN", "MARY",  "DAVID", "SUSAN", "PETER", "LINDA",  "MARK", "KAREN",
    "BOB",  "NANCY", "TOM",   "CAROL", "STEVE", "SHARON", "MIKE", "DONNA"};
const char* const kLastNames[] = {"SMITH",  "JOHNSON", "MILLER", "DAVIS",
                                  "GARCIA", "WILSON",  "MOORE",  "TAYLOR",
                                  "LEE",    "WALKER",  "HALL",   "YOUNG",
                                  "KING",   "WRIGHT",  "GREEN",  "BAKER"};
const char* const kCities[] = {"SPRINGFIELD, IL", "AUSTIN, TX", "DAYTON, OH",
                               "FRESNO, CA",      "TAMPA, FL",  "BOISE, ID",
                               "MOBILE, AL",      "SALEM, OR",  "TROY, NY",
                               "OMAHA, NE",       "MESA, AZ",   "ERIE, PA"};
// Activity lines after their six leading blanks. The "Menu Sel" lines
// carry transfer brackets but are no transfers.
const char* const kActivities[] = {
    "Level 10 - Minutes: 60",      "Joined Conference 2 (PROGRAMMING)",
    "Read Messages 1240-1262",     "Entered Message (1263) to ALL",
    "Opened Door 3 (TRADEWARS)",   "Returned from Door 3",
    "Viewed Bulletin 4",           "Searched files for \"MODEM\"",
    "Listed Files in Directory 7", "(D) Menu Sel: Download",
    "(U) Menu Sel: Upload",        "Chat with Sysop requested",
};
// The last line of every call.
const char* const kLogoffs[] = {"Logoff - Minutes Used: 21",
                                "Automatic Logoff (time limit)",
                                "Caller hung up (carrier lost)"};
const char* const kExtensions[] = {"ZIP", "ARC", "LZH", "ARJ", "PAK",
                                   "TXT", "EXE", "COM", "GIF", "DOC"};
// Protocol letters, each listed as often as boards saw it used.
const char kProtocols[] = "ZZZZZZZZZXXXYYGGKKOASW";
const char kNameDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

template <size_t N>
const char* pickFrom(const char* const (&table)[N], uint64_t r) {
  return table[r % N];
}

size_t put(unsigned char* at, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(at, text, length);
  return length;
}

size_t putTwoDigits(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>('0' + value / 10 % 10);
  at[1] = static_cast<unsigned char>('0' + value % 10);
  return 2;
}

bool isLeapYear(int year) { return year % 4 == 0; }  // 1988 to 2099

// Writes MM-DD-YY for the day that lies `day` days after January 1st, 1988.
size_t putDate(unsigned char* at, int day) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30,
                                       31, 31, 30, 31, 30, 31};
  int year = 1988;
  while (day >= (isLeapYear(year) ? 366 : 365)) {
    day -= isLeapYear(year) ? 366 : 365;
    ++year;
  }
  int month = 0;
  for (;; ++month) {
    const int length = kMonthDays[month] + (month == 1 && isLeapYear(year));
    if (day < length) break;
    day -= length;
  }
  putTwoDigits(at, month + 1);
  at[2] = '-';
  putTwoDigits(at + 3, day + 1);
  at[5] = '-';
  putTwoDigits(at + 6, year % 100);
  return 8;
}

size_t putTime(unsigned char* at, int minute) {
  putTwoDigits(at, minute / 60);
  at[2] = ':';
  putTwoDigits(at + 3, minute % 60);
  return 5;
}

}  // namespace

InputGenerator::InputGenerator(const GeneratorOptions& options)
    : options_(options), state_(options.seed * 0x9e3779b97f4a7c15ull + 1) {
  options_.names = std::clamp<uint64_t>(options_.names, 1, kMaxNames);
  options_.transferPercent = std::clamp(options_.transferPercent, 0, 100);
  options_.paddedPercent = std::clamp(options_.paddedPercent, 0, 100);
  popularity_.resize(options_.names);
  double sum = 0;
  for (uint64_t rank = 0; rank < options_.names; ++rank) {
    sum += 1.0 / static_cast<double>(rank + 1);
    popularity_[rank] = sum;
  }
  used_.assign(options_.names, false);
  day_ = static_cast<int>(options_.seed % 300);
  minute_ = 8 * 60;
}

uint64_t InputGenerator::random() {  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// A rank by Zipf-like popularity. A successful download takes a rank never
// used before often enough that every name shows up by the end of the input.
uint64_t InputGenerator::pickName(bool successful) {
  const uint64_t names = options_.names;
  if (successful && distinct_ < names) {
    const double bytesLeft = static_cast<double>(options_.size - written_);
    // Successful downloads per byte: measured once enough has been written.
    double rate;
    if (written_ > (1u << 16) && successes_ > 0) {
      rate = static_cast<double>(successes_) / static_cast<double>(written_);
    } else if (options_.kind == InputKind::DownloadList) {
      rate = 1.0 / 16;
    } else {
      rate = options_.transferPercent * 0.85 * 0.88 / 100 / 50;
    }
    const double unseen = static_cast<double>(names - distinct_);
    const double expected = std::max(bytesLeft * rate, 1.0);
    if (unseen >= expected ||
        static_cast<double>(below(1u << 30)) < unseen / expected * (1u << 30)) {
      while (used_[freshCursor_]) ++freshCursor_;
      used_[freshCursor_] = true;
      ++distinct_;
      ++successes_;
      return freshCursor_;
    }
  }
  const double target =
      static_cast<double>(random() >> 11) * 0x1.0p-53 * popularity_.back();
  const uint64_t rank = static_cast<uint64_t>(
      std::upper_bound(popularity_.begin(), popularity_.end(), target) -
      popularity_.begin());
  const uint64_t picked = std::min(rank, names - 1);
  if (successful) {
    ++successes_;
    if (!used_[picked]) {
      used_[picked] = true;
      ++distinct_;
    }
  }
  return picked;
}

// A distinct 8.3 name for every rank: 5 to 8 characters by rank modulo 4,
// and within one length an invertible scramble of the rank (the multiplier
// has no factor 2 or 3, and every rank lies below 36 to the 5th).
size_t InputGenerator::appendName(unsigned char* at, uint64_t rank) const {
  const int length = 5 + static_cast<int>(rank % 4);
  uint64_t space = 1;
  for (int i = 0; i < length; ++i) space *= 36;
  uint64_t value = (rank % space * 2654435761u + 0x51ed27ull) % space;
  for (int i = length - 1; i >= 0; --i) {
    at[i] = static_cast<unsigned char>(kNameDigits[value % 36]);
    value /= 36;
  }
  at[length] = '.';
  const char* extension = kExtensions[rank * 7 / 3 % 10];
  std::memcpy(at + length + 1, extension, 3);
  return static_cast<size_t>(length) + 4;
}

void InputGenerator::advanceClock() {
  minute_ += 1 + static_cast<int>(below(10));
  if (minute_ >= 24 * 60) {
    minute_ -= 24 * 60;
    ++day_;
  }
}

size_t InputGenerator::makeCallStart(unsigned char* line) {
  advanceClock();
  linesLeftInCall_ = 2 + static_cast<int>(below(10));
  size_t n = 0;
  if (options_.kind == InputKind::Version12) {
    n += putDate(line, day_);  // "MM-DD-YY (HH:MM) ..."
    n += put(line + n, " (");
    n += putTime(line + n, minute_);
    n += put(line + n, ") ");
  } else {
    n += putTime(line, minute_);  // "HH:MM  MM-DD-YY ..."
    n += put(line + n, "  ");
    n += putDate(line + n, day_);
    line[n++] = ' ';
  }
  if (options_.callers == 0) {
    n += put(line + n, pickFrom(kFirstNames, random()));
    line[n++] = ' ';
    n += put(line + n, pickFrom(kLastNames, random()));
  } else {
    // Caller k: a first and a last name, and past the 256 pairs a number.
    const uint64_t k = callersNamed_ < options_.callers
                           ? callersNamed_++
                           : below(options_.callers);
    constexpr uint64_t kPairs = std::size(kFirstNames) * std::size(kLastNames);
    n += put(line + n, pickFrom(kFirstNames, k));
    line[n++] = ' ';
    n += put(line + n, pickFrom(kLastNames, k / std::size(kFirstNames)));
    if (k >= kPairs) {
      n += static_cast<size_t>(
          std::snprintf(reinterpret_cast<char*>(line + n), 24, " %llu",
                        static_cast<unsigned long long>(k / kPairs)));
    }
  }
  n += put(line + n, " (");
  n += put(line + n, pickFrom(kCities, random()));
  line[n++] = ')';
  return n;
}

// "      (D) NAME.EXT Completed using X" or "... Aborted"; uploads in [U].
size_t InputGenerator::makeTransfer(unsigned char* line) {
  const bool download = chance(85);
  const bool successful = chance(download ? 88 : 92);
  size_t n = put(line, download ? "      (D) " : "      [U] ");
  const uint64_t rank =
      download ? pickName(successful) : options_.names + below(options_.names);
  n += appendName(line + n, rank);
  if (successful) {
    n += put(line + n, " Completed using ");
    line[n++] =
        static_cast<unsigned char>(kProtocols[below(sizeof kProtocols - 1)]);
  } else {
    n += put(line + n, " Aborted");
  }
  return n;
}

size_t InputGenerator::makeCallerLine(unsigned char* line) {
  if (chance(options_.transferPercent)) return makeTransfer(line);
  if (linesLeftInCall_ <= 0) return makeCallStart(line);
  const size_t n = put(line, "      ");
  if (--linesLeftInCall_ == 0) {
    return n + put(line + n, pickFrom(kLogoffs, random()));
  }
  return n + put(line + n, pickFrom(kActivities, random()));
}

size_t InputGenerator::makeListLine(unsigned char* line) {
  size_t n = appendName(line, pickName(true));
  line[n++] = ',';
  line[n++] =
      static_cast<unsigned char>(kProtocols[below(sizeof kProtocols - 1)]);
  line[n++] = '\r';
  line[n++] = '\n';
  return n;
}

// Lays out a caller-log line of `length` text bytes. A short line never lets
// a later line feed fall at column 62 or 63 counted from its start: builds
// that joined such a line to the next one in a 64-byte record read these
// inputs as every later build does, so that any two builds can be timed
// side by side on the same records.
size_t InputGenerator::finishLine(unsigned char* line, size_t length) {
  if (options_.kind == InputKind::Version10) {
    length = std::min(length, kFixedRecord);
    std::memset(line + length, ' ', kFixedRecord - length);
    return kFixedRecord;
  }
  length = std::min(length, kPaddedText);
  // Short lines whose start lies within 63 bytes of this line's start.
  int kept = 0;
  for (int i = 0; i < shortCount_; ++i) {
    if (shortStarts_[i] + 63 >= written_)
      shortStarts_[kept++] = shortStarts_[i];
  }
  shortCount_ = kept;
  bool padded = length > kShortTextMax || chance(options_.paddedPercent);
  size_t text = length;
  while (!padded) {
    const uint64_t lineFeed = written_ + text + 1;
    bool clash = false;
    for (int i = 0; i < shortCount_; ++i) {
      const uint64_t column = lineFeed - shortStarts_[i];
      clash = clash || column == 62 || column == 63;
    }
    if (!clash) break;
    if (++text > kShortTextMax) padded = true;  // a padded line never clashes
  }
  if (padded) text = kPaddedText;
  std::memset(line + length, ' ', text - length);
  line[text] = '\r';
  line[text + 1] = '\n';
  if (!padded && shortCount_ < 8) shortStarts_[shortCount_++] = written_;
  return text + 2;
}

size_t InputGenerator::fill(unsigned char* out, size_t capacity) {
  size_t at = 0;
  while (capacity - at >= kMaxRecord && written_ < options_.size) {
    unsigned char* const line = out + at;
    const size_t length = options_.kind == InputKind::DownloadList
                              ? makeListLine(line)
                              : finishLine(line, makeCallerLine(line));
    if (written_ + length > options_.size) {
      options_.size = written_;  // the next record would not fit: done
      break;
    }
    at += length;
    written_ += length;
  }
  return at;
}

bool parseInputKind(const std::string& text, InputKind& kind) {
  if (text == "v12") {
    kind = InputKind::Version12;
  } else if (text == "v11") {
    kind = InputKind::Version11;
  } else if (text == "v10") {
    kind = InputKind::Version10;
  } else if (text == "list") {
    kind = InputKind::DownloadList;
  } else {
    return false;
  }
  return true;
}

std::string generateInput(const GeneratorOptions& options) {
  InputGenerator generator(options);
  std::string bytes;
  std::vector<unsigned char> chunk(1 << 16);
  for (size_t n; (n = generator.fill(chunk.data(), chunk.size())) != 0;) {
    bytes.append(reinterpret_cast<const char*>(chunk.data()), n);
  }
  return bytes;
}

}  // namespace zolven::bench
