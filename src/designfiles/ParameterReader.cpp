// The reading half of the parameter file: the whole file is parsed into
// scratch values and committed only when every field is valid.
#include <cmath>
#include <cstring>
#include <istream>

#include "designfiles/NumberText.h"
#include "designfiles/ParameterFile.h"
#include "designfiles/QuotedText.h"
#include "model/ScalarFields.h"

namespace fernwick {

namespace {

// Compared with the stored count before a point is read, so a wrong count is reported as such.
constexpr int32_t kMaxCurvePoints = 10000;

const char* const kQuantityNames[kDesignQuantityCount] = {
    "strands", "branching angle", "length minimum", "length maximum", "length scaling", "gravimorphism",
};

// Walks once through the text with two ways of reading that share one position: whole lines for
// the paths, which may contain spaces, and blank-separated tokens for the numbers after them.
class Scanner {
public:
    explicit Scanner(std::string text) : text_(std::move(text)) {}

    // One raw line without its line end (LF, or CR LF).
    bool readLine(std::string& line) {
        // False only at the end of the text. An empty line is a successful read of an empty
        // string, so an empty path is accepted.
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', pos_);
        const std::size_t stop = end == std::string::npos ? text_.size() : end;
        line = text_.substr(pos_, stop - pos_);
        // Drops a single CR: a line stored as "a CR CR LF" gives "a CR", which keeps a path that
        // itself ends in CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Taken before the count moves on, so that a message about this line names it and not the
        // one after.
        lineNumber_ = line_;
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        if (end != std::string::npos) ++line_;
        return true;
    }

    // The next run of characters between spaces, TABs and line ends.
    bool readToken(std::string& token) {
        // Line ends are skipped like other blanks, so numbers may be spread over lines in other
        // ways than the writer does. They are still counted for the messages.
        while (pos_ < text_.size() && isSeparator(text_[pos_])) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
        if (pos_ >= text_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSeparator(text_[pos_])) ++pos_;
        // The separator after the token is left for the next call, which counts it if it is a line
        // end.
        token = text_.substr(start, pos_ - start);
        lineNumber_ = line_;
        return true;
    }

    // The line of what was read last.
    int line() const { return lineNumber_; }

private:
    static bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    std::string text_;
    std::size_t pos_ = 0;
    // The line at pos_, while lineNumber_ is the line of the last item read. After the first path
    // line is read, line_ is 2 and lineNumber_ is 1.
    int line_ = 1;
    int lineNumber_ = 1;
};

// Reads the parts of a design one at a time and words the errors. Its methods return false once
// they have set the message, and the caller stops there, so the first problem is the one reported.
// It borrows the scanner and the error string, which must outlive it.
class DesignReader {
public:
    DesignReader(Scanner& scanner, std::string* error) : in_(scanner), error_(error) {}

    bool path(const char* what, char (&field)[kPathCapacity]) {
        std::string line;
        if (!in_.readLine(line)) return fail("the file ends where the " + std::string(what) + " was expected.");
        // One byte is kept for the terminator, so a line of kPathCapacity - 1 characters is the
        // longest that fits.
        if (line.size() >= kPathCapacity) {
            return failAt("the " + std::string(what) + " is " + std::to_string(line.size()) +
                          " characters long; at most " + std::to_string(kPathCapacity - 1) + " fit.");
        }
        // A C string would end there and silently name another file.
        const std::size_t nul = line.find('\0');
        if (nul != std::string::npos) {
            return failAt("the " + std::string(what) + " holds a NUL byte at character " + std::to_string(nul + 1) +
                          ": " + quoted(line, kPathQuoteLimit) + ".");
        }
        // Clearing the whole field first supplies the terminator and removes the tail of a longer
        // path that was there before.
        std::memset(field, 0, kPathCapacity);
        std::memcpy(field, line.data(), line.size());
        return true;
    }

    bool integer(const std::string& what, int32_t& value) {
        std::string token;
        if (!next(what, token)) return false;
        if (!parseInteger(token, value)) return failAt("expected the " + what + " (a whole number), found " + quoted(token) + ".");
        return true;
    }

    bool real(const std::string& what, double& value) {
        std::string token;
        if (!next(what, token)) return false;
        if (!parseReal(token, value)) return failAt("expected the " + what + " (a finite number), found " + quoted(token) + ".");
        return true;
    }

    bool flag(const std::string& what, bool& value) {
        int32_t number = 0;
        if (!integer(what, number)) return false;
        // The number is checked before it is stored, so a 2 is an error and not taken as true.
        if (number != 0 && number != 1) return failAt("the " + what + " must be 0 or 1, found " + std::to_string(number) + ".");
        value = number == 1;
        return true;
    }

    bool single(const std::string& what, float& value) {
        double wide = 0.0;
        if (!real(what, wide)) return false;
        // Finite as a double is not enough: 1e39 passes real() but lies beyond the float range of
        // about 3.4e38, so the narrowed value is tested again.
        const float narrow = static_cast<float>(wide);
        if (!std::isfinite(narrow)) return failAt("the " + what + " is out of range.");
        value = narrow;
        return true;
    }

    bool scalar(const ScalarField& field, TreeParams& params) {
        // Stores straight into the given params, which is why readParameters passes its scratch
        // copy.
        switch (field.kind) {
        case ScalarKind::Integer: return integer(field.what, params.*field.integer);
        case ScalarKind::Real: return real(field.what, params.*field.real);
        case ScalarKind::Single: return single(field.what, params.*field.single);
        case ScalarKind::Flag: return flag(field.what, params.*field.flag);
        }
        return false;
    }

    bool curve(const std::string& what, ParamCurve& points) {
        int32_t count = 0;
        if (!integer("number of points of the " + what, count)) return false;
        // Two is the least that can hold both required ends, x = 0 and x = 1. This also refuses
        // zero and negative counts before the loop.
        if (count < 2 || count > kMaxCurvePoints) {
            return failAt("the " + what + " has a point count of " + std::to_string(count) + "; a curve has 2 to " +
                          std::to_string(kMaxCurvePoints) + " points.");
        }
        points.clear();
        for (int32_t i = 0; i < count; ++i) {
            CurvePoint p{};
            if (!real("x of point " + std::to_string(i + 1) + " of the " + what, p.x) ||
                !real("y of point " + std::to_string(i + 1) + " of the " + what, p.y))
                return false;
            // The comparisons with 0 and 1 are exact, which works because both are exact in
            // binary; a last x of 0.999999 is refused. With the order check between them, the x
            // values of an accepted curve lie in 0 to 1, while y need only be finite.
            if (i == 0 && p.x != 0.0) return failAt("the " + what + " must start at x = 0.");
            // Equal neighbours pass, so x values 0, 0.5, 0.5, 1 are accepted and 0, 0.6, 0.5, 1
            // fail at the third point. The point is added after the checks, so back() is still the
            // one before it.
            if (i > 0 && p.x < points.back().x) return failAt("the points of the " + what + " go back in x.");
            if (i == count - 1 && p.x != 1.0) return failAt("the " + what + " must end at x = 1.");
            points.push_back(p);
        }
        return true;
    }

    // Nothing but blanks may follow the last curve: a file with more is no
    // design of ours, and another reader could take it otherwise.
    bool end() {
        std::string token;
        if (!in_.readToken(token)) return true;
        return failAt("text after the end of the design, found " + quoted(token) + ".");
    }

private:
    // At the end of the file there is no token to point at, so this message carries no line
    // number.
    bool next(const std::string& what, std::string& token) {
        if (in_.readToken(token)) return true;
        return fail("the file ends where the " + what + " was expected.");
    }
    bool fail(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }
    bool failAt(const std::string& message) { return fail("line " + std::to_string(in_.line()) + ": " + message); }

    Scanner& in_;
    std::string* error_;
};

bool readAll(std::istream& in, std::string& text, std::string* error) {
    char chunk[65536];
    // The last read usually fails for want of a full chunk yet still delivers bytes, so gcount
    // decides whether they are kept. The loop ends when a read brings nothing.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Tested after each chunk, so at most 64 KiB beyond the limit is held in memory. A file of
        // exactly 16 MiB still passes.
        if (text.size() > kMaxDesignBytes) {
            if (error) *error = "the file is larger than 16 MiB, far larger than any tree design.";
            return false;
        }
    }
    // Reaching the end sets the fail and end bits only; bad means a real read error, where the
    // text may be incomplete.
    if (in.bad()) {
        if (error) *error = "the file could not be read.";
        return false;
    }
    return true;
}

}  // namespace

bool readParameters(std::istream& in, TreeParams& params, CurvePairs& curves, std::string* error) {
    std::string text;
    if (!readAll(in, text, error)) return false;
    Scanner scanner(std::move(text));
    DesignReader read(scanner, error);

    // Scratch copies: params and curves change only once all of it is valid.
    TreeParams next = params;
    CurvePairs nextCurves;
    // The steps are joined by &&, and ok guards the loops below, so nothing more is read after a
    // failure and its message is not overwritten.
    bool ok = read.path("bark texture path", next.barkTexturePath) &&
              read.path("leaf texture path", next.leafTexturePath);
    // The table's order is the file's order. A field moved or inserted there changes which value
    // each number is read into.
    for (int i = 0; ok && i < kScalarFieldCount; ++i) ok = read.scalar(kScalarFields[i], next);
    for (int q = 0; ok && q < kDesignQuantityCount; ++q) {
        ok = read.curve(std::string("Gravelius curve for ") + kQuantityNames[q], nextCurves[q].gravelius) &&
             read.curve(std::string("Weibull curve for ") + kQuantityNames[q], nextCurves[q].weibull);
    }
    // Text after the last curve fails the whole read, even though the fields before it were valid.
    // The caller's values have not been touched yet.
    if (!ok || !read.end()) return false;

    // Only the stored fields are taken over; the tables stay the caller's.
    std::memcpy(params.barkTexturePath, next.barkTexturePath, kPathCapacity);
    std::memcpy(params.leafTexturePath, next.leafTexturePath, kPathCapacity);
    for (const ScalarField& field : kScalarFields) copyScalar(params, next, field);
    curves = std::move(nextCurves);
    return true;
}

}  // namespace fernwick
