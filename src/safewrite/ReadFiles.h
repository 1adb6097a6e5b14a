#pragma once

#include <string>
#include <sys/types.h>

namespace fernwick {

// The files this run has read: designs and their images. A writer never
// replaces one with a file of its own making (a mesh's image beside it, say).
// Known by device and inode, so that any name or link of a file counts.
// Safe to use from several threads.
class ReadFiles {
public:
    static void note(dev_t device, ino_t inode);
    // True when path leads to a file noted.
    static bool contains(const std::string& path);
};

}  // namespace fernwick
