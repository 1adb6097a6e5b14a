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

    // "Tree files (*.tree)" for each filter, in order.
    static QStringList nameFilters(const std::vector<FileFilter>& filters);

private:
    bool askPath(bool save, FileKind kind, const std::vector<FileFilter>& filters, int& selectedFilter,
                 std::string& path);

    QWidget* owner_;
};

}  // namespace fernwick
