#pragma once

#include <array>
#include <functional>
#include <string>

#include "editors/AdvancedPropertiesRows.h"
#include "model/TreeParams.h"

namespace fernwick {

// The advanced properties dialog without its widgets: the texts of the nine
// value boxes and nine maximum boxes, the thumbs, and the apply and cancel
// rules. The dialog mirrors these texts in its controls.
class AdvancedPropertiesState {
public:
    static constexpr int kClosedByOk = 1;
    static constexpr int kClosedByCancel = 2;

    // Takes the snapshot of target; the boxes are filled by initialize().
    AdvancedPropertiesState(TreeParams& target, std::function<void()> redrawCallback);

    std::function<void()> redrawCallback;
    TreeParams& target;
    TreeParams snapshot;
    bool pending = false;
    bool autoProof = true;
    bool untouched = true;
    bool initializing = true;

    // Fills the boxes from target and the default maxima, places the thumbs.
    void initialize();

    const std::string& valueText(int row) const { return values_[row]; }
    const std::string& maximumText(int row) const { return maximums_[row]; }
    int thumbPosition(int row) const { return thumbs_[row]; }

    // The text of a value box changed, by typing or pasting. The thumb moves
    // to where the value lies on the row's maximum, at an end when the value
    // lies beyond it.
    void changeValueText(int row, const std::string& text);
    // Maximum boxes only scale later slider moves.
    void changeMaximumText(int row, const std::string& text);
    // The user moved a slider to position (0..1000): writes the value box.
    void moveSlider(int row, int position);

    void apply();
    int ok();
    int cancel();
    void clickAutoProof();

private:
    void requestRedraw();
    void takeValueText(int row, const std::string& text);
    void placeThumb(int row);

    std::array<std::string, kAdvancedRowCount> values_;
    std::array<std::string, kAdvancedRowCount> maximums_;
    std::array<int, kAdvancedRowCount> thumbs_{};
};

}  // namespace fernwick
