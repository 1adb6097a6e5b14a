#pragma once

#include <emscripten/val.h>

#include "model/TreeModel.h"

namespace fernwick {

// The next frame drawn in wireframe, as the window draws it: every outline
// the generator emits, as line segments with the colour and normal GL would
// give each vertex. {lines: {positions, normals, colors, indices},
// truncated, primitives}, with bark and leaf left empty.
emscripten::val wireframeFrame(TreeModel& model, bool growing);

}  // namespace fernwick
