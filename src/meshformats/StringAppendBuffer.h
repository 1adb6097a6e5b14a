#pragma once

#include <streambuf>
#include <string>

namespace fernwick {

// A stream buffer that appends to a string it does not own, so text built
// through a stream is held once: an ostringstream would hold it, then copy
// it out, and a large OBJ is most of a gigabyte.
class StringAppendBuffer : public std::streambuf {
public:
    explicit StringAppendBuffer(std::string& text) : text_(text) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<size_t>(n));
        return n;
    }

private:
    std::string& text_;
};

}  // namespace fernwick
