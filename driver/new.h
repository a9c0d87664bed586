// karvo new: a commented starting data file.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace karvo {

// The kinds of arch a starting file can describe.
inline constexpr std::string_view kStartingKinds[] = {"semicircle", "segmental", "elliptical", "basket"};

// The text of the starting file of `kind` (empty for an unknown kind): a
// symmetric arch with one load case of self weight and fill, every value
// followed by a comment saying what it is.  It runs as it is.
std::string startingDataFile(std::string_view kind);

// Writes the starting file of `kind` to `file`; refuses to overwrite an
// existing file.  Messages go to `out`.  Returns 0 when written, 2 otherwise.
int writeStartingDataFile(std::string_view kind, const std::filesystem::path& file, std::ostream& out);

// `karvo new` with the arguments after "new": [--kind KIND] FILE (default
// kind: semicircle).
int newCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace karvo
