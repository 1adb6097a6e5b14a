#include <QtTest>
#include <vector>

#include "app/gui/CommandLine.h"

using namespace fernwick;

// Only the lone word --help or --version keeps the window shut; every other
// command line stays one design path, as a file manager passes it.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheLoneOptionIsARequest();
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
    const char* spaced[] = {"fernwick", "--help", "me.tree"};
    QCOMPARE(QString::fromStdString(joinCommandLine(3, spaced)), QString("--help me.tree"));
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "test_commandline.moc"
