#pragma once

#include "model/ParamCurve.h"
#include "model/TreeParams.h"

namespace fernwick {

// The default image paths, stored as the parameter file stores them.
extern const char* const kDefaultBarkTexturePath;  // "img\bark256.jpg"
extern const char* const kDefaultLeafTexturePath;  // "img\leaf256.jpg"

// Writes the default paths, scalars and twelve curves and builds the six
// tables. Loading the texture images is the caller's: the model knows no
// image codec.
void setDefaultDesign(TreeParams& params, CurvePairs& curves);

}  // namespace fernwick
