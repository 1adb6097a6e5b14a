/*
 * Holds one editing session: the text and thumb of each row, a snapshot of the parameters, and the
 * flags that say what is still to be stored. Typed text and slider moves both pass through
 * takeValueText(), which marks the edit as pending and applies it at once when auto-proof is on.
 * apply() stores the rows and then asks for a redraw. initialize() has to run before any edit
 * counts, since initializing starts out true.
 */
#include "editors/AdvancedPropertiesState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/ScalarFields.h"

namespace fernwick {

// TreeParams must stay trivially copyable, because the snapshot is taken and restored with memcpy.
AdvancedPropertiesState::AdvancedPropertiesState(TreeParams& targetParams,
                                                 std::function<void()> redraw)
    : redrawCallback(std::move(redraw)), target(targetParams) {
    // A byte copy, so Cancel puts back exactly the block that was there.
    std::memcpy(&snapshot, &target, sizeof(TreeParams));
}

void AdvancedPropertiesState::initialize() {
    initializing = true;
    for (int row = 0; row < kAdvancedRowCount; ++row) {
        values_[row] = advancedRowText(target, row);
        maximums_[row] = advancedRowInfo(row).defaultMaximum;
        thumbs_[row] = advancedRowThumb(target, row);
    }
    initializing = false;
}

void AdvancedPropertiesState::changeValueText(int row, const std::string& text) {
    // The text is stored first, because placeThumb() reads it from values_.
    takeValueText(row, text);
    if (!initializing) {
        placeThumb(row);
    }
}

void AdvancedPropertiesState::placeThumb(int row) {
    const BoxNumber maximum = readBoxNumber(maximums_[row]);
    const BoxNumber typed = readBoxNumber(values_[row]);
    // Without a usable scale, or for a value that is never stored, the thumb stays.
    if (!maximum.finite || !(maximum.value > 0.0) || !typed.finite) {
        return;
    }
    // An integer row is placed by what would be stored: "2e3" counts as 2, so with a maximum of 4
    // the thumb goes to 500.
    const double value = findScalarField(advancedRowInfo(row).field)->kind == ScalarKind::Integer
                             ? static_cast<double>(readBoxInteger(values_[row]))
                             : typed.value;
    const double position = std::trunc(value / maximum.value * kSliderMaximum);
    // Limited as a double before the cast, so even a quotient that overflows to infinity ends at
    // 1000. Zero and negative values go to 0.
    thumbs_[row] = position > 0.0 ? static_cast<int>(std::min<double>(position, kSliderMaximum)) : 0;
}

void AdvancedPropertiesState::takeValueText(int row, const std::string& text) {
    values_[row] = text;
    if (initializing) {
        return;
    }
    pending = true;
    // Never set back to true, so Cancel still restores the snapshot after apply() has cleared
    // pending.
    untouched = false;
    if (autoProof) {
        apply();
    }
}

void AdvancedPropertiesState::changeMaximumText(int row, const std::string& text) {
    maximums_[row] = text;
}

void AdvancedPropertiesState::moveSlider(int row, int position) {
    const int p = std::clamp(position, 0, kSliderMaximum);
    thumbs_[row] = p;
    // A non-finite maximum writes a non-finite text: a real row does not store
    // it and an integer row reads no number in it.
    const double m = readBoxNumber(maximums_[row]).value;
    // Position 250 with a maximum of 0.5 gives 0.125.
    const double value = p * m * 0.001;
    // Skips placeThumb(), so the thumb stays exactly where the user put it instead of being
    // recomputed from rounded text.
    takeValueText(row, advancedSliderText(row, value));
}

void AdvancedPropertiesState::apply() {
    if (!pending) {
        return;
    }
    // Cleared before the redraw, so a callback that calls apply() again finds nothing to do.
    pending = false;
    for (int row = 0; row < kAdvancedRowCount; ++row) {
        storeAdvancedRow(target, row, values_[row]);
    }
    requestRedraw();
}

int AdvancedPropertiesState::ok() {
    apply();
    return kClosedByOk;
}

int AdvancedPropertiesState::cancel() {
    // Also takes back what Apply or auto-proof already stored. Without any edit there is neither a
    // copy nor a redraw.
    if (!untouched) {
        std::memcpy(&target, &snapshot, sizeof(TreeParams));
        requestRedraw();
    }
    return kClosedByCancel;
}

void AdvancedPropertiesState::clickAutoProof() {
    autoProof = !autoProof;
    // Switching on stores the edits that were waiting; switching off leaves stored ones in place.
    if (autoProof && pending) {
        apply();
    }
}

void AdvancedPropertiesState::requestRedraw() {
    // Calling an empty std::function would throw.
    if (redrawCallback) {
        redrawCallback();
    }
}

}  // namespace fernwick
