#pragma once

#include <string>

#include "files/Prompts.h"
#include "model/TreeModel.h"

namespace fernwick {

// Fills buffer from the image file at path (stored paths use '\' as the
// separator). On failure shows "Load image failed:\n%x - %s" through prompts,
// leaves buffer as it was and returns false.
bool loadTextureImage(const std::string& path, PixelBuffer& buffer, Prompts& prompts);

// Loads the bark and/or leaf image of model from the given paths.
void loadTextureImages(TreeModel& model, const char* barkPath, const char* leafPath, bool loadBark,
                       bool loadLeaf, Prompts& prompts);

}  // namespace fernwick
