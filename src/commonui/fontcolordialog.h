// The font dialog of a rich edit's selected characters: Qt's font chooser (family, style, size,
// underline, strike-out) with a colour, and its application to the selection.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;
class QTextCursor;
class QTextEdit;

namespace t4 {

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

}  // namespace t4
