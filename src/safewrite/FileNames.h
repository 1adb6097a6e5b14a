#pragma once

#include <string>

#include "safewrite/Prompts.h"

namespace fernwick {

// True when the last component of path has an extension ("oak.txt"; not
// "oak", "dir.d/oak" or ".hidden").
bool hasFileExtension(const std::string& path);

// The extension of the last component in lower case, without the dot; empty
// when there is none.
std::string fileExtensionLower(const std::string& path);

// The folder part of path with its closing '/', or "" when it names none.
std::string folderPart(const std::string& path);

// The last component of path without its extension ("oak" for "dir/oak.glb";
// a leading dot is no extension, so ".hidden" stays whole).
std::string stemPart(const std::string& path);

// An mkstemp pattern for a hidden file beside path: FOLDER/.NAME + suffix +
// "fernwick-PID-XXXXXX", so a temporary lands on the same file system as
// path, and a later run knows it for one of ours.
std::string tempPatternBeside(const std::string& path, const std::string& suffix = ".");

// Appends "." and extension to a path whose last component has none. False
// when the completed name is an existing file the user chose not to replace.
bool completeSaveName(std::string& path, const char* extension, Prompts& prompts);

}  // namespace fernwick
