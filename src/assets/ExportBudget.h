#pragma once

#include <cstdint>
#include <string>

#include "assets/ExportLevels.h"

namespace fernwick {

enum class MeshFormat;

// What an export holds in memory, estimated from the counts before anything
// is built: the arrays of every level (each lower level taken to be as
// large as LOD0, which none exceeds), the wind data among them, and the
// file's copies.
struct ExportFootprint {
    uint64_t level = 0;     // LOD0's arrays while built
    uint64_t held = 0;      // the whole chain, its scene, the encoded buffer and the file at once
    uint64_t streamed = 0;  // one level and its encoding, the rest on disk
};
ExportFootprint exportFootprint(const MeshCounts& counts, const TreeExportOptions& options, MeshFormat format,
                                bool asBytes);

// Held when everything fits in budget; streamed, a level at a time, when
// only that fits (OBJ has one level and is always held); else refused
// with the message in refusal, naming what would help.
enum class ExportMemoryPlan { Held, Streamed, Refused };
ExportMemoryPlan planExportMemory(const ExportFootprint& footprint, MeshFormat format, bool asBytes,
                                  uint64_t budget, std::string& refusal);

}  // namespace fernwick
