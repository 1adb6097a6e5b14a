#pragma once

namespace fernwick {

// The About box's help: a credits block, then the model, usage, navigation
// and menu sections. Every line ends in CR LF, the last one included.
extern const char kHelpText[];

// The version the About box shows.
extern const char kVersionText[];

}  // namespace fernwick
