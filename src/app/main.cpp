#include <QApplication>
#include <QSurfaceFormat>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/TreeApp.h"
#include "app/gui/CommandLine.h"
#include "app/gui/GlWidget.h"
#include "app/gui/MainWindow.h"
#include "model/TreeModel.h"
#include "view/BatchedRenderer.h"

namespace {

// The tree first, then the application object over it; both live until exit.
fernwick::TreeModel treeModel;
fernwick::TreeApp treeApp(treeModel);

}  // namespace

int main(int argc, char** argv) {
    // Before QApplication, which would need a display.
    const fernwick::StartRequest request = fernwick::startRequest(argc, argv);
    if (request != fernwick::StartRequest::Window) {
        std::fputs(fernwick::startRequestText(request).c_str(), stdout);
        return 0;
    }
    const std::string noDisplay =
        fernwick::missingDisplay(argc, argv, [](const char* name) -> const char* { return std::getenv(name); });
    if (!noDisplay.empty()) {
        std::fputs(noDisplay.c_str(), stderr);
        return 1;
    }
    fernwick::BatchedRenderer::keepDriverMemory();
    QSurfaceFormat::setDefaultFormat(fernwick::GlWidget::surfaceFormat());
    QApplication application(argc, argv);
    // After QApplication has taken out its own options (-platform and the like).
    treeApp.setCommandLine(fernwick::joinCommandLine(argc, argv));

    fernwick::MainWindow window(treeApp);
    window.show();
    return QApplication::exec();
}
