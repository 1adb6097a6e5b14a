#pragma once

// libFuzzer's inputs stop at 4,096 bytes unless told otherwise, shorter
// than a design with long curves or a mesh with its design: each harness
// names the longest input its format needs, used unless -max_len is given.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace fernwick {
namespace fuzzing {

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags.
inline void defaultMaxLength(int* argc, char*** argv, size_t bytes) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return;
    }
    static std::string flag = "-max_len=" + std::to_string(bytes);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

}  // namespace fuzzing
}  // namespace fernwick
