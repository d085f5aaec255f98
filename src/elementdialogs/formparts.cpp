/*
 * Builds the recurring pieces of the element dialogs: number fields, label rows, colour panels and
 * groups of two fields. The group builders set the caller's field pointers through reference
 * arguments, while Qt's parent chain owns the widgets. Position and size groups differ only in
 * texts and object names and share one helper.
 */
#include "elementdialogs/formparts.h"

#include "elementdialogs/dialogframe.h"
#include "platform/delphi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace edlg {

// The width in the pattern pads with blanks: "%6.1f" turns 12.34 into "  12.3", so code that reads
// such a field back has to trim it first.
QString fmt(const char* pattern, double v) { return plat::delphi::format(QString::fromLatin1(pattern), {v}); }

QLineEdit* numEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

// The label gets its parent from the grid's widget when it is added. A pair fills columns col and
// col + 1, so a second pair on the same row starts at col + 2 or later.
void row(QGridLayout* g, int r, const QString& label, QWidget* field, int col) {
    g->addWidget(new QLabel(label), r, col);
    g->addWidget(field, r, col + 1);
}

ColorPanel* colourPanel(QWidget* parent, const char* name) {
    auto* p = new ColorPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

namespace {
// A titled group of two labelled fields, one a row.
QGroupBox* pairGroup(QWidget* parent, const QString& title, const char* nameA, const QString& labelA, QLineEdit*& a,
                     const char* nameB, const QString& labelB, QLineEdit*& b) {
    auto* box = new QGroupBox(title, parent);
    auto* g = new QGridLayout(box);
    a = numEdit(box, nameA);
    b = numEdit(box, nameB);
    row(g, 0, labelA, a);
    row(g, 1, labelB, b);
    return box;
}
}  // namespace

QGroupBox* positionGroup(QWidget* parent, QLineEdit*& left, QLineEdit*& top) {
    return pairGroup(parent, QStringLiteral("表示位置"), "leftmmEdit", QStringLiteral("左上角  x(mm)"), left, "topmmEdit",
                     QStringLiteral("y(mm)"), top);
}

QGroupBox* sizeGroup(QWidget* parent, QLineEdit*& width, QLineEdit*& height) {
    return pairGroup(parent, QStringLiteral("サイズ"), "widthmmEdit", QStringLiteral("横幅(mm)"), width, "heightmmEdit",
                     QStringLiteral("高さ(mm)"), height);
}

}  // namespace edlg
