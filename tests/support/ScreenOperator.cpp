/*
 * Drives TFParvel's widgets, reached through its ui member, with QTest mouse and key events, then
 * checks the result. QCOMPARE and QVERIFY record a failure and return from the void method, so a
 * failed step stops that step.
 */
#include "ScreenOperator.h"

#include "screens/main/UParvel.h"
#include "ui_UParvel.h"

#include <QTabBar>
#include <QTest>

void ScreenOperator::clickTab(QWidget* page) {
    QTabBar* bar = m_screen.ui->PGD->tabBar();
    // The click lands at the centre of the tab's rectangle, looked up by the page's index in PGD.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(m_screen.ui->PGD->indexOf(page)).center());
    QCOMPARE(m_screen.ui->PGD->currentWidget(), page);
}

void ScreenOperator::clickRadio(QAbstractButton* radio) {
    // The click lands 6 px from the left edge and halfway down, rather than at the widget's
    // centre.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QVERIFY(radio->isChecked());
}

void ScreenOperator::click(QAbstractButton* box) {
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCOMPARE(box->isChecked(), !before);
}

// QTest types ASCII only; an accented letter comes as a keyboard gives it, with
// the key of its capital. An empty text is the selection deleted.
void ScreenOperator::type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    // Ctrl+A selects the whole text, so the keys that follow replace it instead of adding to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar letter : text) {
        // For example, "é" is sent as Qt::Key with the code of "É" and the text "é", while ASCII
        // letters go through keyClick as characters.
        if (letter.unicode() < 0x80)
            QTest::keyClick(field, letter.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key(letter.toUpper().unicode()),
                                QString(letter), Qt::NoModifier);
    }
    QCOMPARE(field->text(), text);
}
