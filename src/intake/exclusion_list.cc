// Exclusion lists are small text files read whole, the lines cut at their
// line feeds; a line without one ends the file.
#include "intake/exclusion_list.h"

#include <cstring>
#include <memory>

#include "platform/input_file.h"

namespace zolven {
namespace {

// Gathers a list's bytes in reads of up to 4096 and splits them only once the data has ended, so a
// name that straddles two reads comes out whole and a failed read leaves `names` as it was.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

}  // namespace

void addListedNames(const unsigned char* bytes, size_t length,
                    std::vector<std::string>& names) {
  size_t start = 0;
  while (start < length) {
    const void* const feed = std::memchr(bytes + start, '\n', length - start);
    const size_t end =
        feed ? static_cast<size_t>(static_cast<const unsigned char*>(feed) -
                                   bytes)
             : length;
    size_t last = end;
    // The CR goes first: it is no blank, so in "A.ZIP \r" it would keep the loop below from
    // reaching the space.
    if (last > start && bytes[last - 1] == '\r') --last;
    while (last > start && isBlank(bytes[last - 1])) --last;
    // Leading blanks are kept and ';' counts only in the first column, so " ;X" is a name of three
    // bytes.
    if (last > start && bytes[start] != ';') {
      names.emplace_back(reinterpret_cast<const char*>(bytes + start),
                         last - start);
    }
    start = end + 1;
  }
}

bool readExclusionList(const std::string& name,
                       std::vector<std::string>& names) {
  const std::unique_ptr<InputSource> source = openInputFile(name);
  if (!source) return false;
  std::string bytes;
  unsigned char buffer[4096];
  for (;;) {
    const int64_t got = source->read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer),
                 static_cast<size_t>(got));
  }
  addListedNames(reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size(), names);
  return true;
}

}  // namespace zolven
