// Whole-file operations that survive a crash or a power loss at any moment: a replaced file is
// either the old one or the new one, whole, and a file set aside is never written over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

class DurableFile {
 public:
  // The whole file, or nothing when it (or a folder on its path) does not exist. Any other
  // failure (no permission, an I/O error, a folder in its place) is an error, so a caller never
  // mistakes an unreadable file for a missing one.
  static Result<std::optional<std::string>> read(const std::filesystem::path& file);

  // Replaces `file` with `contents`: writes "<file>.tmp" in the same folder (readable by the
  // player only), syncs it, renames it over `file` and syncs the folder. The folder must exist.
  // On failure `file` is untouched and the temp file is removed.
  static Status replace(const std::filesystem::path& file, std::string_view contents);

  // Renames `file` to "<file><suffix>", or "<file><suffix>-2", "-3"... when that name is taken, and
  // syncs the folder. Never replaces an existing file. Returns the new path.
  static Result<std::filesystem::path> setAside(const std::filesystem::path& file,
                                                std::string_view suffix);
};

}  // namespace engine
