// Where a name leads once its symbolic links are followed: the file that a
// report replaces, and the directory its temporary file goes to.
#pragma once

#include <string>

namespace zolven {

/// The path that `name` leads to, every symbolic link of its last part
/// followed (a link relative to the link's own directory); the name itself
/// when it is no link. A link to a missing file leads to that file's path.
std::string followLinks(const std::string& name);

/// The directory part of a path, with its separator ("" for a bare name).
std::string directoryPart(const std::string& path);

}  // namespace zolven
