// The writer's PNG seam in the page: Module.encodePng(rgba, width, height),
// the npm encoder the page sets on the module before an export.
#include <emscripten.h>

#include <cstdlib>

#include "meshformats/PngEncoder.h"

namespace {

EM_JS(unsigned char*, jsEncodePng, (const uint8_t* rgba, int width, int height, size_t* size), {
    try {
        const png = Module.encodePng(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
        const at = _malloc(png.length);
        HEAPU8.set(png, at);
        HEAPU32[size >> 2] = png.length;
        return at;
    } catch (e) {
        return 0;
    }
});

}  // namespace

namespace fernwick {

bool encodeRgbaPng(const uint8_t* rgba, int width, int height, std::string& png) {
    size_t size = 0;
    unsigned char* bytes = jsEncodePng(rgba, width, height, &size);
    if (!bytes) return false;
    png.assign(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return true;
}

}  // namespace fernwick
