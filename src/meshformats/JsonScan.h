#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace fernwick {

// A walk over JSON text for a reader that wants only its keys, its strings
// and its nesting, never the document: every other value is one scalar().
// Returning false from any of them stops the walk.
class JsonScan : public nlohmann::json_sax<nlohmann::json> {
public:
    bool broken = false;  // the text is no JSON (as far as it was read)

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        broken = true;
        return false;
    }

protected:
    virtual bool scalar() { return true; }
    virtual bool open(bool array) {
        (void)array;
        return true;
    }
    virtual bool close() { return true; }
};

}  // namespace fernwick
