#include "elementdialogs/palettewindow.h"

#include "platformui/screenfit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace edlg {

void show_palette_beside(QDialog* palette, QWidget* owner) {
    palette->show();
    if (owner) {
        // Right of the owner, or left of it when the screen ends first; always inside the screen.
        const QRect o = owner->frameGeometry();
        const int width = palette->frameGeometry().width();
        const QScreen* s = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = s ? s->availableGeometry() : QRect();
        int left = o.right() + 4;
        if (!area.isEmpty() && left + width - 1 > area.right() && o.left() - 4 - width >= area.left()) left = o.left() - 4 - width;
        palette->move(left, o.top());
        plat::keep_inside_screen(palette);
    }
    palette->raise();
    palette->activateWindow();
}

PaletteTopRow make_palette_top_row(QDialog* palette, const QString& what) {
    PaletteTopRow row;
    row.layout = new QHBoxLayout;
    auto* modes = new QGroupBox(QStringLiteral("モード"), palette);
    auto* mh = new QHBoxLayout(modes);
    row.select = new QRadioButton(what + QStringLiteral("選択"), modes);
    row.edit = new QRadioButton(what + QStringLiteral("編集"), modes);
    mh->addWidget(row.select);
    mh->addWidget(row.edit);
    row.layout->addWidget(modes);
    row.add = new QPushButton(what + QStringLiteral("追加"), palette);
    row.remove = new QPushButton(what + QStringLiteral("削除"), palette);
    row.help = new QPushButton(QStringLiteral("ヘルプ"), palette);
    row.layout->addWidget(row.add);
    row.layout->addWidget(row.remove);
    row.layout->addWidget(row.help);
    return row;
}

}  // namespace edlg
