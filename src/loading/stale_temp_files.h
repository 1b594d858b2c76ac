#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace app {

// Deletes the temporary files that an interrupted copy of this app left: files named
// "<random name>.temp" (platform::IsRandomFileName) directly in `dataDir`'s sub-folders
// `targetFolders` ("" is `dataDir` itself; their own sub-folders are not searched). Any other
// file, also a user's own "*.temp", is left alone; so are symbolic links and folders that would
// lead outside `dataDir`. Call at start-up, before any load begins, while holding the data
// directory's lock. Failures are logged, never thrown. Returns how many files were removed.
std::size_t DeleteStaleTempFiles(const std::string& dataDir,
                                 const std::vector<std::string>& targetFolders);

// Deletes the parts of resumable downloads that no download will continue: regular files
// directly in `dataDir`/.downloads named "<name>-<64 hex digits or 'unchecked'>.part", or that
// with ".etag" after it, whose part name is not in `keptParts` (PartialDownloadName of the
// entries that may still be downloaded). Symbolic links, folders and other names are left
// alone. Failures are logged, never thrown. Returns how many files were removed.
std::size_t DeleteStaleDownloadParts(const std::string& dataDir,
                                     const std::set<std::string>& keptParts);

}  // namespace app
