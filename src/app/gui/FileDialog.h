#pragma once

#include <QFileDialog>

namespace fernwick {

// Qt's own file dialog, whose save mode keeps itself open on a name in a
// folder that does not exist instead of handing it on to fail at the write.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;

public slots:
    void accept() override;
};

}  // namespace fernwick
