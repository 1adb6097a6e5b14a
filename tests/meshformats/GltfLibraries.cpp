// The implementations of tinygltf and of the stb codecs it uses, alone in
// this file so that the sanitizer build can leave them uninstrumented (see
// tests/CMakeLists.txt): instrumented they took four times as long to compile and
// held up the rest of the build, and they are not our code to check.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "TinyGltf.h"
