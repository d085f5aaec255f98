#include "viewer/guidebar.h"

#include "pageengine/painter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace viewer {

TguidebarForm::TguidebarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("guidebarForm"));
    setWindowTitle(QStringLiteral("guidebarForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(13);
    setFont(f);
    guidePanel = new QLabel(this);
    guidePanel->setObjectName(QStringLiteral("guidePanel"));
    guidePanel2 = new QLabel(this);
    guidePanel2->setObjectName(QStringLiteral("guidePanel2"));
    guidePanel2->hide();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (QLabel* p : {guidePanel, guidePanel2}) {
        p->setFixedHeight(20);
        p->setAutoFillBackground(true);
        l->addWidget(p);
    }
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(0, s->geometry().height());
}

void TguidebarForm::showguide(const QString& text) {
    text_ = text;
    if (!flag_guidebar || text.isEmpty()) {
        hide();
        return;
    }
    const int at = text.indexOf(QLatin1Char('#'));
    const QString first = at < 0 ? text : text.left(at);
    const QString second = at < 0 ? QString() : text.mid(at + 1);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pe::wincolor(guidebarcolor));
    pal.setColor(QPalette::WindowText, pe::wincolor(guidebarfontcolor));
    for (QLabel* p : {guidePanel, guidePanel2}) p->setPalette(pal);
    guidePanel->setText(QLatin1Char(' ') + first + QLatin1Char(' '));
    guidePanel2->setText(QLatin1Char(' ') + second + QLatin1Char(' '));
    guidePanel2->setVisible(at >= 0);
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(guidePanel->text()), at < 0 ? 0 : fm.horizontalAdvance(guidePanel2->text())) + 5;
    const int h = at < 0 ? 20 : 40;
    setFixedSize(w, h);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = (screen.width() - w) / 2;
    if (left + w > 800) left = 800 - w;
    if (left < 0) left = 0;
    int top = screen.bottom() - h;
    if (anchor && anchor->isVisible()) top = std::min(anchor->mapToGlobal(QPoint(0, anchor->height())).y() - h, top);
    move(left, top);
    show();
    raise();
}

}  // namespace viewer
