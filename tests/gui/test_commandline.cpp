/*
 * Tests the decisions taken from the command line before a window opens: which request it makes,
 * how its words are joined into one path, and whether a missing display has to be reported. The
 * display cases run against a made-up environment, handed over through a lookup function, so the
 * variables of the machine running the tests play no part.
 */
#include <QtTest>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/gui/CommandLine.h"

using namespace fernwick;

// Only the lone word --help or --version keeps the window shut; every other
// command line stays one design path, as a file manager passes it.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheLoneOptionIsARequest();
    void withoutADisplayTheWindowSaysSoInsteadOfStarting();
};

void CommandLineTest::onlyTheLoneOptionIsARequest() {
    struct Case {
        std::vector<const char*> argv;
        StartRequest expected;
    };
    const Case cases[] = {
        {{"fernwick"}, StartRequest::Window},
        {{"fernwick", "--help"}, StartRequest::Help},
        {{"fernwick", "--version"}, StartRequest::Version},
        {{"fernwick", "oak.tree"}, StartRequest::Window},
        {{"fernwick", "--help", "me.tree"}, StartRequest::Window},
        {{"fernwick", "-h"}, StartRequest::Window},
        {{"fernwick", "--HELP"}, StartRequest::Window},
        {{"fernwick", "--version.tree"}, StartRequest::Window},
        {{"fernwick", "my", "--version"}, StartRequest::Window},
    };
    for (const Case& c : cases) {
        QCOMPARE(startRequest(int(c.argv.size()), c.argv.data()), c.expected);
    }
    // The program's name is left out and the other words are joined by a space, so a path with a
    // space in it comes back whole.
    const char* spaced[] = {"fernwick", "--help", "me.tree"};
    QCOMPARE(QString::fromStdString(joinCommandLine(3, spaced)), QString("--help me.tree"));
}

namespace {

// The environment of the case at hand.
std::vector<std::pair<const char*, const char*>> environment;
// Stands in for getenv: null for a name that isn't listed, which differs from a variable set to an
// empty string. A plain function pointer can't capture, so the case's variables lie at namespace
// scope.
const char* lookUp(const char* name) {
    for (const auto& [key, value] : environment) {
        if (std::strcmp(key, name) == 0) return value;
    }
    return nullptr;
}

}  // namespace

void CommandLineTest::withoutADisplayTheWindowSaysSoInsteadOfStarting() {
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        std::vector<const char*> argv;
        bool refused;
    };
    // Variables set to an empty string count as no display, while a platform named by variable or
    // by option is enough without one.
    const Case cases[] = {
        {{}, {"fernwick"}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {"fernwick", "oak.tree"}, true},
        {{{"DISPLAY", ":0"}}, {"fernwick"}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"fernwick"}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {"fernwick"}, false},
        {{}, {"fernwick", "-platform", "offscreen"}, false},
    };
    for (const Case& c : cases) {
        // Has to come before the call, since lookUp reads whatever is stored at that moment.
        environment = c.env;
        const std::string message = missingDisplay(int(c.argv.size()), c.argv.data(), lookUp);
        QCOMPARE(message.empty(), !c.refused);
        if (c.refused) QVERIFY(message.find("needs a display") != std::string::npos);
    }
}

// Creates no application object, so these tests need no display themselves.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "test_commandline.moc"
