#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ScriptedPrompts.h"
#include "images/TextureImage.h"
#include "model/DefaultParameters.h"
#include "model/TreeModel.h"

namespace fernwick {

// A model holding the default design with its two images loaded from img/
// (the tests run in the build folder, where it is).
inline std::unique_ptr<TreeModel> defaultTree() {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    ScriptedPrompts prompts;
    const TreeParams& p = model->appliedParams;
    loadTextureImages(*model, p.barkTexturePath, p.leafTexturePath, true, true, prompts);
    EXPECT_TRUE(prompts.errors.empty()) << "run from the build folder, where img/ is";
    return model;
}

}  // namespace fernwick
