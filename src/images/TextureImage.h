#pragma once

#include <string>

#include "safewrite/Prompts.h"
#include "model/TreeModel.h"

namespace fernwick {

// Fills buffer from the image file at path (stored paths use '\' as the
// separator), found as locateTextureFile finds it. On failure shows "Load
// image failed:\n%x - %s", the description naming the file, through
// prompts, leaves buffer as it was and returns false.
bool loadTextureImage(const std::string& path, PixelBuffer& buffer, Prompts& prompts,
                      const std::string& designFolder = std::string());

// Loads the bark and/or leaf image of model from the given paths.
void loadTextureImages(TreeModel& model, const char* barkPath, const char* leafPath, bool loadBark,
                       bool loadLeaf, Prompts& prompts, const std::string& designFolder = std::string());

}  // namespace fernwick
