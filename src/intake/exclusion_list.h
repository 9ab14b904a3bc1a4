// Exclusion lists: the names a board keeps off its popular-file list (its
// own ad, the new-files list, a door's data files), one name a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zolven {

/// Adds to `names` the names of a list's bytes: one a line, compared later
/// byte for byte with the names as the log writes them. A CR before the
/// line feed and trailing blanks or tabs are no part of a name; blank lines
/// and lines that begin with ';' hold none.
void addListedNames(const unsigned char* bytes, size_t length,
                    std::vector<std::string>& names);

/// Reads the named list whole and adds its names; false when it cannot be
/// opened or read.
bool readExclusionList(const std::string& name,
                       std::vector<std::string>& names);

}  // namespace zolven
