#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;
class TFParvel;

// An operator at the main screen, through QTest's mouse and keys, so that every
// handler runs as it does for a person: a click on a page's tab, on a radio
// button or a check box, in a field whose text is then selected whole and typed
// over. Each step checks that it took.
class ScreenOperator {
public:
    explicit ScreenOperator(TFParvel& screen) : m_screen(screen) {}

    void clickTab(QWidget* page);
    void clickRadio(QAbstractButton* radio);
    // A check box, checked or unchecked by the click.
    void click(QAbstractButton* box);
    void type(QLineEdit* field, const QString& text);

private:
    TFParvel& m_screen;
};
