#include "meshformats/MeshSimplify.h"

#include <meshoptimizer.h>

#include "meshformats/MeshOrder.h"

namespace fernwick {

void simplifyPart(ExportPart& part, double keep) {
    if (keep >= 1.0 || part.empty()) return;
    const size_t target = static_cast<size_t>(part.triangleCount() * keep) * 3;
    std::vector<unsigned int> out(part.indices.size());
    // The segments share no vertices, so only the sloppy simplifier, which
    // welds across them, gets anywhere near the target.
    const size_t n = meshopt_simplifySloppy(out.data(), part.indices.data(), part.indices.size(),
                                            part.positions.data(), part.vertexCount(), 3 * sizeof(float), target,
                                            1e-2f, nullptr);
    out.resize(n);
    part.indices.assign(out.begin(), out.end());
    optimizePartOrder(part);
}

}  // namespace fernwick
