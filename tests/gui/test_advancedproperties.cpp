/*
 * Drives the advanced properties dialog with keys, clicks and slider moves, and checks what
 * reaches the parameters and how often a redraw is asked for. A test hands its actions as a lambda
 * to runDialog, which plays them while the modal launcher blocks. The lambda copies what it sees
 * into locals, and the checks follow once the dialog has closed. The fixture holds the live
 * parameters, a snapshot from before the dialog opens and a redraw counter; init renews all three,
 * so no test depends on another.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

#include "DialogKeys.h"
#include "ModalWatch.h"
#include "ParamsFixture.h"
#include "editors/AdvancedPropertiesDialog.h"
#include "model/DefaultParameters.h"

using namespace fernwick;

namespace {

constexpr int kHeight = static_cast<int>(AdvancedRow::TrunkHeight);
constexpr int kThickness = static_cast<int>(AdvancedRow::StrandThickness);
constexpr int kLeafType = static_cast<int>(AdvancedRow::LeafType);
constexpr int kWind = static_cast<int>(AdvancedRow::WindSpeed);

// Finds a push button by its exact text, nested children included, and returns null when none
// matches. An ampersand in a label would count as part of the text.
QPushButton* button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

}  // namespace

class TestAdvancedProperties : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TreeParams> params;
    std::unique_ptr<TreeParams> opening;
    int redraws = 0;

    // Compares the objects byte by byte, so a stray change to a field the test never mentions is
    // caught too. Any padding takes part as well, so the snapshot has to match in its raw bytes.
    bool asOpened() const { return std::memcmp(params.get(), opening.get(), sizeof(TreeParams)) == 0; }

    // Runs the launcher as the menu command does, with the user's actions
    // played while exec() runs.
    int runDialog(const std::function<void(AdvancedPropertiesDialog*)>& user) {
        // The watch must exist before the launcher is called, because the launcher returns only
        // after the dialog has closed.
        ModalWatch<AdvancedPropertiesDialog> watch(user);
        const int result = showAdvancedProperties(nullptr, *params, [this] { ++redraws; });
        if (!watch.ran()) QTest::qFail("the dialog did not open", __FILE__, __LINE__);
        return result;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so a row never sees what the
    // previous one wrote.
    void init() {
        params = defaultParams();
        opening = copyOf(*params);
        redraws = 0;
    }

    void sliderMovesFollowAndCancelRestores() {
        QString title, afterKey, afterDrag;
        double heightAfterKey = 0, heightAfterDrag = 0;
        bool untouchedAtOpening = false;
        int thumbAtOpening = -1;
        // A failing QCOMPARE returns from the function it stands in. In here that would skip the
        // Cancel click, so values are only collected and are compared later.
        const int result = runDialog([&](AdvancedPropertiesDialog* dialog) {
            title = dialog->windowTitle();
            untouchedAtOpening = dialog->state().untouched;
            QSlider* slider = dialog->slider(kHeight);
            thumbAtOpening = slider->value();
            slider->setFocus();
            // One step right takes the thumb from 500 to 501; on a scale from 0 to 10 that is 501
            // / 1000 * 10 = 5.01.
            QTest::keyClick(slider, Qt::Key_Right);
            afterKey = dialog->valueBox(kHeight)->text();
            heightAfterKey = params->trunkHeight;
            slider->setValue(250);
            afterDrag = dialog->valueBox(kHeight)->text();
            heightAfterDrag = params->trunkHeight;
            QTest::mouseClick(button(dialog, "Cancel"), Qt::LeftButton);
        });
        QCOMPARE(title, QString("Advanced tree properties"));
        QVERIFY(untouchedAtOpening);
        QCOMPARE(thumbAtOpening, 500);
        QCOMPARE(afterKey, QString("5.01"));
        QCOMPARE(heightAfterKey, 5.01);
        QCOMPARE(afterDrag, QString("2.5"));
        QCOMPARE(heightAfterDrag, 2.5);
        QCOMPARE(result, 2);
        QVERIFY(asOpened());
        // One redraw for the key, one for the value set to 250, and one for Cancel putting the old
        // height back.
        QCOMPARE(redraws, 3);
    }

    void releasingTheThumbWritesItsValue() {
        QString text;
        float thickness = 0;
        int redrawsAfterRelease = -1;
        runDialog([&](AdvancedPropertiesDialog* dialog) {
            QSlider* slider = dialog->slider(kThickness);
            // The style works out the thumb's rectangle from an option describing the slider.
            // QSlider's own initStyleOption is protected, so the fields are filled by hand.
            QStyleOptionSlider option;
            option.initFrom(slider);
            option.orientation = slider->orientation();
            option.minimum = slider->minimum();
            option.maximum = slider->maximum();
            // Left at its default of 0, the position would give the rectangle of a thumb at the
            // minimum, and the press would miss the real one.
            option.sliderPosition = option.sliderValue = slider->value();
            const QRect handle =
                slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
            // A press and release on the thumb, without moving it.
            QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
            QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center());
            text = dialog->valueBox(kThickness)->text();
            thickness = params->strandThickness;
            redrawsAfterRelease = redraws;
            QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
        });
        // The thumb stood at 499 for 0.01: the box now says what the thumb says.
        QCOMPARE(text, QString("0.00998"));
        // With a maximum of 0.02, thumb 499 stands for 499 / 1000 * 0.02 = 0.00998, so a release
        // without movement still changes the stored 0.01.
        QCOMPARE(thickness, 0.00998f);
        QCOMPARE(redrawsAfterRelease, 1);
    }

    void typingAppliesAndEscapeIsCancel() {
        int typedLeafType = -1;
        const int result = runDialog([&](AdvancedPropertiesDialog* dialog) {
            QLineEdit* box = dialog->valueBox(kLeafType);
            box->selectAll();
            QTest::keyClicks(box, "7");
            // Auto-proof is on at opening, so the keystroke alone reaches the design, without
            // Enter or Apply.
            typedLeafType = params->leafType;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(typedLeafType, 7);
        QCOMPARE(result, 2);
        QVERIFY(asOpened());
    }

    // Leaf type 7 lies beyond the maximum 4: the thumb stands at the right
    // end, and placing it there is no slider move that would write 4 back.
    void theThumbFollowsATypedValue() {
        int thumbInside = -1, thumbBeyond = -1, storedBeyond = -1;
        QString boxBeyond;
        runDialog([&](AdvancedPropertiesDialog* dialog) {
            QLineEdit* box = dialog->valueBox(kLeafType);
            box->selectAll();
            QTest::keyClicks(box, "2");
            // Inside the range the thumb is placed in proportion: 2 / 4 * 1000 = 500.
            thumbInside = dialog->slider(kLeafType)->value();
            box->selectAll();
            QTest::keyClicks(box, "7");
            thumbBeyond = dialog->slider(kLeafType)->value();
            boxBeyond = box->text();
            storedBeyond = params->leafType;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(thumbInside, 500);
        QCOMPARE(thumbBeyond, 1000);
        QCOMPARE(boxBeyond, QString("7"));
        QCOMPARE(storedBeyond, 7);
    }

    void okAppliesWhatIsPendingWithoutAutoProof() {
        bool unchangedBeforeOk = false;
        int redrawsBeforeOk = -1;
        const int result = runDialog([&](AdvancedPropertiesDialog* dialog) {
            QTest::mouseClick(dialog->autoProofBox(), Qt::LeftButton);
            QLineEdit* box = dialog->valueBox(kWind);
            box->selectAll();
            QTest::keyClicks(box, "3.25");
            // Taken before OK, which applies the edit, and over the whole design rather than the
            // wind speed alone.
            unchangedBeforeOk = asOpened();
            redrawsBeforeOk = redraws;
            QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
        });
        QVERIFY(unchangedBeforeOk);
        QCOMPARE(redrawsBeforeOk, 0);
        QCOMPARE(result, 1);
        QCOMPARE(params->windSpeed, 3.25);
        QCOMPARE(redraws, 1);
    }

    // With auto-proof off a typed wind speed waits; Enter then does what the
    // focused button does, and OK from any other control.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("appliedAtEnter");
        QTest::addColumn<bool>("openAfterEnter");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("windAtClose");
        QTest::newRow("value box") << "value" << true << false << 1 << 3.25;
        QTest::newRow("slider") << "slider" << true << false << 1 << 3.25;
        QTest::newRow("check box") << "auto-proof" << true << false << 1 << 3.25;
        QTest::newRow("OK") << "OK" << true << false << 1 << 3.25;
        QTest::newRow("Cancel") << "Cancel" << false << false << 2 << 1.5;
        // Apply keeps the dialog open; Escape then cancels it.
        QTest::newRow("Apply") << "Apply" << true << true << 2 << 1.5;
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, focus);
        QFETCH(bool, appliedAtEnter);
        QFETCH(bool, openAfterEnter);
        QFETCH(int, result);
        QFETCH(double, windAtClose);
        bool applied = false, open = false, reached = false;
        const int closedWith = runDialog([&](AdvancedPropertiesDialog* dialog) {
            activateDialog(dialog);
            QTest::mouseClick(dialog->autoProofBox(), Qt::LeftButton);
            QLineEdit* box = dialog->valueBox(kWind);
            box->setFocus(Qt::MouseFocusReason);
            box->selectAll();
            QTest::keyClicks(box, "3.25");
            // Any name but the first three is taken as a button's text. The cast on the check box
            // gives it and the push button a common pointer type, which the conditional operator
            // requires.
            QWidget* target = focus == "value"        ? static_cast<QWidget*>(box)
                              : focus == "slider"     ? dialog->slider(kWind)
                              : focus == "auto-proof" ? static_cast<QWidget*>(dialog->autoProofBox())
                                                      : button(dialog, focus);
            reached = tabTo(dialog, target);
            pressKey(dialog, Qt::Key_Return);
            // 3.25 has an exact binary form, so == is reliable here. The value is read before
            // Escape, which takes an applied value back.
            applied = params->windSpeed == 3.25;
            open = dialog->isVisible();
            if (open) pressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(reached);
        QCOMPARE(applied, appliedAtEnter);
        QCOMPARE(open, openAfterEnter);
        QCOMPARE(closedWith, result);
        QCOMPARE(params->windSpeed, windAtClose);
    }

    void closingUntouchedWritesNothing() {
        const int result = runDialog([&](AdvancedPropertiesDialog* dialog) {
            // Scale edits and a close-box close leave the design as it was.
            dialog->maximumBox(kWind)->setText("100");
            // Written past the dialog as a marker: a close that restored the opening values would
            // turn 7.0 back into 1.5.
            params->windSpeed = 7.0;
            dialog->close();
        });
        QCOMPARE(result, 2);
        QCOMPARE(params->windSpeed, 7.0);
        QCOMPARE(redraws, 0);
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestAdvancedProperties)
#include "test_advancedproperties.moc"
