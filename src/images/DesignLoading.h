#pragma once

#include <iosfwd>
#include <string>

#include "designfiles/ParameterFile.h"
#include "images/TextureCache.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "safewrite/Prompts.h"

namespace fernwick {

// Where a design's images go when many designs share them: through the
// cache into bark and leaf, the model's own pixels left untouched.
struct SharedDesignImages {
    explicit SharedDesignImages(TextureCache& cache) : cache(cache) {}
    TextureCache& cache;
    TextureCache::Image bark, leaf;
};

// Reads path into the applied design: paths, scalars and curves, then all
// tables and both texture images (the GL upload is the caller's). A file
// that cannot be opened or is malformed is reported through prompts and
// changes nothing; the result is then false. With shared, the images go
// there instead.
bool readParameterFile(const std::string& path, TreeModel& model, CurvePairs& curves, Prompts& prompts,
                       DesignSource source = DesignSource::RegularFile, SharedDesignImages* shared = nullptr);

// readParameterFile for a design that is not a file of its own (standard
// input, the text kept inside an exported mesh): shownName names it in the
// message, and its images are looked for in folder ("" for none).
bool readParameterStream(std::istream& in, const std::string& shownName, const std::string& folder,
                         TreeModel& model, CurvePairs& curves, Prompts& prompts,
                         SharedDesignImages* shared = nullptr);

// The design's two images, into the model or, with shared, through its cache.
void loadDesignImages(TreeModel& model, Prompts& prompts, const std::string& folder, SharedDesignImages* shared);

}  // namespace fernwick
