#pragma once

#include <array>
#include <functional>

#include <QDialog>

#include "editors/AdvancedPropertiesState.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QSlider;

namespace fernwick {

// The modal editor of the nine scalar properties of a design. Everything it
// decides is in AdvancedPropertiesState; this only mirrors it in controls.
class AdvancedPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    AdvancedPropertiesDialog(QWidget* owner, TreeParams& target, std::function<void()> redraw);

    const AdvancedPropertiesState& state() const { return state_; }
    QLineEdit* valueBox(int row) const { return values_[row]; }
    QLineEdit* maximumBox(int row) const { return maximums_[row]; }
    QSlider* slider(int row) const { return sliders_[row]; }
    QCheckBox* autoProofBox() const { return autoProofBox_; }

public slots:
    // Esc and the close box come here too.
    void reject() override;

private:
    void buildControls();
    void buildRow(QGridLayout* grid, int row);
    QHBoxLayout* buildButtons();
    void fillControls();
    void onSliderMoved(int row, int position);
    void onOk();
    void onAutoProof();

    AdvancedPropertiesState state_;
    std::array<QLineEdit*, kAdvancedRowCount> values_{};
    std::array<QSlider*, kAdvancedRowCount> sliders_{};
    std::array<QLineEdit*, kAdvancedRowCount> maximums_{};
    QCheckBox* autoProofBox_ = nullptr;
};

// Opens the dialog modally on target and returns the command that closed it
// (1 for OK, 2 for Cancel). redraw is called after every change of target.
int showAdvancedProperties(QWidget* owner, TreeParams& target, std::function<void()> redraw);

}  // namespace fernwick
