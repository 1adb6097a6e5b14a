#pragma once

#include <QDialog>

#include "editors/CurveDialog.h"
#include "editors/CurveDialogRequest.h"

class QCheckBox;
class QLabel;

namespace fernwick {

class CurveControl;

// The curve design dialog's window: two curve editors side by side, their
// axis labels, the point order under the pointer and the buttons. All rules
// are CurveDialog's; this only forwards and shows.
class CurveDialogWindow : public QDialog {
    Q_OBJECT
public:
    CurveDialogWindow(const CurveDialogRequest& request, QWidget* owner = nullptr);

    CurveDialog& state() { return dialogState; }
    CurveControl* leftEditor() const { return left; }
    CurveControl* rightEditor() const { return right; }

public slots:
    void reject() override;  // Cancel, Esc and the close box

private:
    void build();
    void showState();
    void onCurveChanged(int curve);
    void onPointRange(int controlNumber, int lo, int hi);
    void onOk();

    CurveDialog dialogState;
    CurveControl* left = nullptr;
    CurveControl* right = nullptr;
    QLabel* pointOrder = nullptr;
    QCheckBox* autoProofBox = nullptr;
    QCheckBox* colorLevelsBox = nullptr;
};

}  // namespace fernwick
