#pragma once

#include <string>
#include <vector>

namespace fernwick {

// Where the image a design names is read from. A relative stored path ('\'
// or '/' as the separator) is looked for in the working folder, then in
// designFolder (the folder of the design being loaded; empty for none), then
// in the data folders; for the two default images the copy built into the
// program comes last, so no installation can lose them. An absolute path is
// taken as it is. The result is the first candidate that is a file, or,
// when none is, the stored path with '/' separators, so a failure names it.
std::string locateTextureFile(const std::string& stored, const std::string& designFolder);

// The installed data folder, share/fernwick beside the program's bin folder,
// then the program's own folder, which holds img/ in a build tree.
std::vector<std::string> dataFolders();

// The folder of a design path, without the trailing '/'; "" when the path
// names no folder (a file in the working folder is found there anyway).
std::string folderOf(const std::string& path);

}  // namespace fernwick
