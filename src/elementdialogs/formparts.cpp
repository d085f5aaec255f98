#include "elementdialogs/formparts.h"

#include "elementdialogs/dialogframe.h"
#include "platform/delphi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace edlg {

QString fmt(const char* pattern, double v) { return plat::delphi::format(QString::fromLatin1(pattern), {v}); }

QLineEdit* numEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(width);
    return e;
}

void row(QGridLayout* g, int r, const QString& label, QWidget* field, int col) {
    g->addWidget(new QLabel(label), r, col);
    g->addWidget(field, r, col + 1);
}

ColorPanel* colourPanel(QWidget* parent, const char* name) {
    auto* p = new ColorPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

QGroupBox* positionGroup(QWidget* parent, QLineEdit*& left, QLineEdit*& top) {
    auto* box = new QGroupBox(QStringLiteral("表示位置"), parent);
    auto* g = new QGridLayout(box);
    left = numEdit(box, "leftmmEdit");
    top = numEdit(box, "topmmEdit");
    row(g, 0, QStringLiteral("左上角  x(mm)"), left);
    row(g, 1, QStringLiteral("y(mm)"), top);
    return box;
}

QGroupBox* sizeGroup(QWidget* parent, QLineEdit*& width, QLineEdit*& height) {
    auto* box = new QGroupBox(QStringLiteral("サイズ"), parent);
    auto* g = new QGridLayout(box);
    width = numEdit(box, "widthmmEdit");
    height = numEdit(box, "heightmmEdit");
    row(g, 0, QStringLiteral("横幅(mm)"), width);
    row(g, 1, QStringLiteral("高さ(mm)"), height);
    return box;
}

}  // namespace edlg
