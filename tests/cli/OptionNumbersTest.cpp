/*
 * Passes text to the number options through CLI11 and checks which forms are taken, what a refusal
 * says and what is stored. NumberCommand declares the options on an app of its own and ties them
 * to its fields, and its parse turns one option and value into a message, empty on success. Each
 * check starts with a fresh NumberCommand, so nothing from an earlier parse can show in its
 * fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace fernwick {
namespace {

// Every kind of number option on one command, as a command declares them.
struct NumberCommand {
    CLI::App app{"numbers"};
    // No option here takes a negative number, so a field still at -1 was never written.
    long count = -1;
    double height = -1;
    int width = -1, tall = -1;
    double areaWidth = -1, areaDepth = -1;
    TreeVariation variation;

    // The limits set here are the ones the table of values probes from both sides: 100 and 101 for
    // --count, for example.
    NumberCommand() {
        addWholeNumber(app, "--count", count, 1, 100, "");
        addPositiveNumber(app, "--height", height, 1e6, "");
        addSize(app, width, tall, 8192);
        addArea(app, areaWidth, areaDepth, 1e6, "");
        addVariation(app, variation);
    }

    // The message of a refusal, or "" when the value was taken.
    std::string parse(const std::string& option, const std::string& value) {
        std::vector<std::string> args{value, option};  // CLI11 reads the vector from its end
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            return e.what();
        }
        return "";
    }
};

TEST(OptionNumbers, EveryOptionRefusesTheSameForms) {
    // Signs, spaces, hexadecimal, infinities and trailing text: refused by
    // the whole-number and the decimal options alike.
    const char* const bad[] = {"+5", "-5", " 5", "5 ", "0x10", "0X1", "inf", "nan", "5abc", "", "1e999"};
    for (const char* option : {"--count", "--height", "--variation", "--seed"}) {
        for (const char* text : bad) {
            NumberCommand c;
            const std::string message = c.parse(option, text);
            EXPECT_NE(message.find(option), std::string::npos) << option << " '" << text << "': " << message;
            // The message has to quote the text as it was given, spaces included; for the empty
            // value it must hold not ''.
            EXPECT_NE(message.find("not '" + std::string(text) + "'"), std::string::npos) << message;
        }
    }
}

TEST(OptionNumbers, AcceptedAndRefusedValues) {
    struct Case {
        const char* option;
        const char* text;
        bool taken;
    };
    // 18446744073709551617 is 2^64 + 1, which would wrap to 1, a good count, if 64-bit overflow
    // went unnoticed. 4294967295 is the largest unsigned 32-bit number, so the seed after it is
    // refused. In a pair the x is the separator: "0x10" is 0 by 10, refused for its zero side and
    // not as hexadecimal.
    const Case cases[] = {
        {"--count", "010", true},       {"--count", "100", true},    {"--count", "101", false},
        {"--count", "0", false},        {"--count", "1.0", false},   {"--count", "1e1", false},
        {"--count", "99999999999999999999", false}, {"--count", "18446744073709551617", false},
        {"--seed", "18446744073709551616", false},
        {"--seed", "4294967295", true}, {"--seed", "4294967296", false},
        {"--height", "16", true},       {"--height", ".5", true},    {"--height", "5.", true},
        {"--height", "1e3", true},      {"--height", "0", false},    {"--height", "1000001", false},
        {"--height", ".", false},       {"--height", "1e", false},
        {"--variation", "0", true},     {"--variation", "1", true},  {"--variation", "1.5", false},
        {"--size", "320x200", true},    {"--size", "320X200", true}, {"--size", "0x10", false},
        {"--size", "+3x4", false},      {"--size", "3x4.0", false},  {"--size", "8193x1", false},
        {"--size", "320", false},       {"--area", "300x2.5", true}, {"--area", "1e2x1e2", true},
        {"--area", "0x5", false},       {"--area", "5x-5", false},   {"--area", " 5x5", false},
    };
    for (const Case& k : cases) {
        NumberCommand c;
        const std::string message = c.parse(k.option, k.text);
        EXPECT_EQ(message.empty(), k.taken) << k.option << " '" << k.text << "': " << message;
        if (!k.taken) {
            EXPECT_NE(message.find(k.option), std::string::npos) << message;
        }
    }
}

TEST(OptionNumbers, ValuesAreStoredOnlyWhenGood) {
    NumberCommand c;
    // The leading zero does not mean octal: "010" is 10, not 8.
    ASSERT_EQ(c.parse("--count", "010"), "");
    EXPECT_EQ(c.count, 10);
    NumberCommand d;
    ASSERT_EQ(d.parse("--area", "300x2.5"), "");
    EXPECT_EQ(d.areaWidth, 300);
    EXPECT_EQ(d.areaDepth, 2.5);
    NumberCommand e;
    ASSERT_EQ(e.parse("--size", "32x24"), "");
    EXPECT_EQ(e.width, 32);
    EXPECT_EQ(e.tall, 24);
    // A pair whose second side is bad leaves both sides as they were.
    NumberCommand f;
    // 300 alone is a good side, so it would show in areaWidth if it were stored before the 0 was
    // checked.
    EXPECT_NE(f.parse("--area", "300x0"), "");
    EXPECT_EQ(f.areaWidth, -1);
    NumberCommand g;
    // The C library's strtod reads "0x10" as 16, a height within the limits, so only a check of
    // the form can refuse it.
    EXPECT_NE(g.parse("--height", "0x10"), "");
    EXPECT_EQ(g.height, -1);
}

}  // namespace
}  // namespace fernwick
