/*
 * Lets the user pick a font and a colour in one dialog and puts both on the selected text of an
 * editor. Qt's font dialog is embedded as a plain child and supplies the font; the combo box holds
 * the colour as item data, which is the only place the choice is kept.
 * apply_fontdialog_to_selection() fills the dialog from the selection, runs it and, once accepted,
 * merges the result into the text.
 */
#include "commonui/fontcolordialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace t4 {

namespace {
struct NamedColour {
    const char* name;
    QRgb rgb;
};
// The colours a font dialog offers, as on the usual Japanese desktop.
const NamedColour kColours[] = {
    {"黒", 0x000000},   {"茶", 0x800000},   {"緑", 0x008000},     {"オリーブ", 0x808000},
    {"紺", 0x000080},   {"紫", 0x800080},   {"青緑", 0x008080},   {"灰色", 0x808080},
    {"銀色", 0xC0C0C0}, {"赤", 0xFF0000},   {"ライム", 0x00FF00}, {"黄", 0xFFFF00},
    {"青", 0x0000FF},   {"赤紫", 0xFF00FF}, {"水色", 0x00FFFF},   {"白", 0xFFFFFF},
};

QIcon swatch(const QColor& c) {
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // A one-pixel outline is drawn one past the rectangle's width and height, so 16 by 12 is
    // reduced to 15 by 11 to keep the right and bottom edges inside.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}
}  // namespace

FontColorDialog::FontColorDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("フォント"));
    auto* v = new QVBoxLayout(this);
    fonts_ = new QFontDialog(this);
    fonts_->setObjectName(QStringLiteral("fontChooser"));
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Without the dialog window type it is laid out inside this dialog instead of opening as a
    // window.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setSizeGripEnabled(false);
    v->addWidget(fonts_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("色(&C)")));
    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("colourBox"));
    for (const NamedColour& c : kColours) colours_->addItem(swatch(QColor(c.rgb)), QString::fromUtf8(c.name), QColor(c.rgb));
    row->addWidget(colours_);
    auto* other = new QPushButton(QStringLiteral("その他の色..."), this);
    // Keeps Enter from pressing this button in place of OK.
    other->setAutoDefault(false);
    row->addWidget(other);
    row->addStretch(1);
    v->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(other, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(currentColour(), this, QStringLiteral("色の設定"));
        // A cancelled colour dialog returns an invalid colour, and the choice stays.
        if (c.isValid()) setCurrentColour(c);
    });
}

void FontColorDialog::setCurrentFont(const QFont& f) { fonts_->setCurrentFont(f); }

QFont FontColorDialog::currentFont() const { return fonts_->currentFont(); }

// A colour not in the list is added under its code, "#123456" say; set again, it is found and not
// added twice. Alpha plays no part in the match, so a half-transparent red selects the opaque 赤.
void FontColorDialog::setCurrentColour(const QColor& c) {
    const QColor rgb = c.isValid() ? c.toRgb() : QColor(Qt::black);
    for (int i = 0; i < colours_->count(); ++i)
        if (colours_->itemData(i).value<QColor>().rgb() == rgb.rgb()) {
            colours_->setCurrentIndex(i);
            return;
        }
    colours_->addItem(swatch(rgb), rgb.name(QColor::HexRgb).toUpper(), rgb);
    colours_->setCurrentIndex(colours_->count() - 1);
}

QColor FontColorDialog::currentColour() const {
    const QColor c = colours_->currentData().value<QColor>();
    return c.isValid() ? c : QColor(Qt::black);
}

void apply_font_to_selection(QTextCursor& cursor, const QFont& font, const QColor& colour) {
    if (!cursor.hasSelection()) return;
    QTextCharFormat f;
    f.setFontFamilies({font.family()});
    // A font sized in pixels reports -1 here; the text then keeps its sizes.
    if (font.pointSizeF() > 0) f.setFontPointSize(font.pointSizeF());
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    f.setForeground(colour);
    // Merging changes only the properties set above; others, such as a background, stay.
    cursor.mergeCharFormat(f);
}

bool apply_fontdialog_to_selection(QTextEdit* edit, QWidget* parent) {
    QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) return false;
    // One format stands for the whole selection, even a mixed one, and accepting the dialog makes
    // the font and colour uniform across it.
    const QTextCharFormat now = c.charFormat();
    FontColorDialog dlg(parent);
    dlg.setCurrentFont(now.font());
    dlg.setCurrentColour(now.hasProperty(QTextFormat::ForegroundBrush) ? now.foreground().color() : QColor(Qt::black));
    if (dlg.exec() != QDialog::Accepted) return false;
    apply_font_to_selection(c, dlg.currentFont(), dlg.currentColour());
    edit->setTextCursor(c);
    return true;
}

}  // namespace t4
