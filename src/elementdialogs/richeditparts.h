// Parts of the multi-line text dialog's editing area: the grey numbers of the first text lines
// beside the edit box, and the font dialog with a colour that formats the selected characters.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QVector>
#include <QWidget>

class QComboBox;
class QFontDialog;
class QTextCursor;
class QTextEdit;

namespace edlg {

// Numbers 1 to 7 in grey beside an edit box, each at the top of its text line as the edit box
// lays the text out (wrapped lines count, scrolling moves them).
class LineNumbers : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 7;
    explicit LineNumbers(QTextEdit* edit, QWidget* parent = nullptr);
    // Tops of the shown text lines 1.. in this widget's coordinates (at most kCount).
    QVector<int> lineTops() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTextEdit* edit_;
};

// The font dialog of the selected characters: family, style, size, underline and strike-out
// (Qt's font chooser) and a colour.
class FontColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColorDialog(QWidget* parent = nullptr);
    void setCurrentFont(const QFont& f);
    QFont currentFont() const;
    void setCurrentColour(const QColor& c);
    QColor currentColour() const;
    QComboBox* colourBox() const { return colours_; }

private:
    QFontDialog* fonts_;
    QComboBox* colours_;
};

// Gives the cursor's selection the font's family, size, bold, italic, underline and strike-out
// and the colour; nothing without a selection.
void apply_font_to_selection(QTextCursor& cursor, const QFont& font, const QColor& colour);
// Presets the font dialog with the selection's format and applies what the user confirms.
// False when nothing is selected or the dialog is cancelled.
bool apply_fontdialog_to_selection(QTextEdit* edit, QWidget* parent);

}  // namespace edlg
