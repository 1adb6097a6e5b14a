/*
 * Fills a fixed path field; bytes behind the terminator keep their earlier content.
 */
#include "model/TreeParams.h"

#include <cstring>

namespace fernwick {

void setPath(char (&field)[kPathCapacity], const char* text) {
    std::size_t n = std::strlen(text);
    if (n > kPathCapacity - 1) n = kPathCapacity - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

}  // namespace fernwick
