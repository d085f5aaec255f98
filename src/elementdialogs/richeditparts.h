// Parts of the multi-line text dialog's editing area: the grey numbers of the first text lines
// beside the edit box, and the font dialog with a colour that formats the selected characters.
#pragma once

#include "commonui/fontcolordialog.h"

#include <QVector>
#include <QWidget>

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

// The font dialog with a colour, shared with the guide windows.
using t4::FontColorDialog;
using t4::apply_font_to_selection;
using t4::apply_fontdialog_to_selection;

}  // namespace edlg
