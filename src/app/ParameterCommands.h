#pragma once

#include "safewrite/Prompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// The File menu's "Save parameters": save dialog ("Tree files", "All"),
// ".tree" appended when the name has no extension and "Tree files" is
// selected, then the writer. True when the design was written.
bool saveParameters(const TreeModel& model, const CurvePairs& curves, Prompts& prompts);

// "Load parameters": open dialog, then the reader. True when a design was
// loaded (the caller uploads the textures); the caller redraws either way.
bool loadParameters(TreeModel& model, CurvePairs& curves, Prompts& prompts);

}  // namespace fernwick
