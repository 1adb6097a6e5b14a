#pragma once

#include <QString>
#include <QStringList>

#include "safewrite/Prompts.h"

class QWidget;

namespace fernwick {

// Message boxes and file dialogs as Qt widgets, owned by one window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* owner) : owner_(owner) {}

    void showError(const std::string& message) override;
    bool askOpenPath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                     std::string& path) override;
    bool askSavePath(FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                     std::string& path) override;
    bool confirmReplace(const std::string& path) override;
    SaveChangesAnswer askSaveChanges() override;

    // The design file being worked on: dialogs with no folder of their own
    // open beside it. Design dialogs that are accepted set it too.
    void setDesignFile(const std::string& path) { designFile_ = QString::fromStdString(path); }

    // "Tree files (*.tree)" for each filter, in order.
    static QStringList nameFilters(const std::vector<FileFilter>& filters);

private:
    bool askPath(bool save, FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                 std::string& path);

    QWidget* owner_;
    QString designFile_;
};

}  // namespace fernwick
