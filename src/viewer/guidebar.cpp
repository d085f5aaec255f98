#include "viewer/guidebar.h"

#include "platformui/screenfit.h"
#include "pageengine/painter.h"
#include "platform/fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace viewer {
namespace {

QRect screenArea(const QWidget* w) { return plat::screen_geometry(w); }

}  // namespace

TguidebarForm::TguidebarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("guidebarForm"));
    setWindowTitle(QStringLiteral("guidebarForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f = plat::familyFont(QStringLiteral("ＭＳ Ｐゴシック"));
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
    l->addStretch();
    // Out of sight below the screen until the first text places it.
    move(0, screenArea(parent).bottom() + 1);
}

void TguidebarForm::setAnchor(QWidget* pagewindow) {
    if (anchor_) anchor_->removeEventFilter(this);
    anchor_ = pagewindow;
    if (anchor_) anchor_->installEventFilter(this);
}

bool TguidebarForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == anchor_ && e->type() == QEvent::Hide) hide();
    return QWidget::eventFilter(watched, e);
}

int TguidebarForm::centredLeft(int w) const {
    int left = (screenArea(this).width() - w) / 2;
    if (left + w > 800) left = 800 - w;
    return std::max(left, 0);
}

void TguidebarForm::showguide(const QString& text) {
    // Texts of a page drawn elsewhere (the browse form's detail panel) are not for the bar.
    if (!anchor_ || !anchor_->isVisible()) return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pe::wincolor(guidebarcolor));
    pal.setColor(QPalette::WindowText, pe::wincolor(guidebarfontcolor));
    for (QLabel* p : {guidePanel, guidePanel2}) p->setPalette(pal);
    if (!flag_guidebar) {
        hide();
        return;
    }
    text_ = text;
    if (text.isEmpty()) {
        // Nothing to tell: no empty bar is left standing; it keeps its place for the next text.
        guidePanel->clear();
        guidePanel2->clear();
        guidePanel2->hide();
        setFixedHeight(20);
        hide();
        return;
    }
    QString first = text;
    const qsizetype at = text.indexOf(QLatin1Char('#'));
    if (at >= 0) {
        guidePanel2->setText(QLatin1Char(' ') + text.mid(at + 1, 1000) + QLatin1Char(' '));
        guidePanel2->show();
        setFixedHeight(40);
        first = text.left(at);
    } else {
        guidePanel2->clear();
        guidePanel2->hide();
        setFixedHeight(20);
    }
    if (first.isEmpty()) {
        // The bar stays where the last text put it (hidden while none has).
        guidePanel->clear();
    } else {
        guidePanel->setText(QLatin1Char(' ') + first + QLatin1Char(' '));
        const QFontMetrics fm(font());
        const int textwidth = printing ? 300
                                       : std::max(fm.horizontalAdvance(guidePanel->text()),
                                                  fm.horizontalAdvance(guidePanel2->text()));
        const int w = textwidth + 5;
        setFixedWidth(w);
        // Just below the page window; a bar below the screen would tell nothing, so it is moved
        // up to where it is seen whole when shown.
        move(centredLeft(w), anchor_->mapToGlobal(QPoint(0, anchor_->height())).y());
        placed_ = true;
    }
    show();
    raise();
}

void TguidebarForm::setVisible(bool visible) {
    if (visible && (!placed_ || text_.isEmpty())) return;
    if (visible) keepOnScreen();
    QWidget::setVisible(visible);
}

void TguidebarForm::keepOnScreen() {
    const QRect area = plat::work_area(anchor_ ? anchor_.data() : this);
    QRect g = geometry();
    if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
    if (g.right() > area.right()) g.moveRight(area.right());
    if (g.top() < area.top()) g.moveTop(area.top());
    if (g.left() < area.left()) g.moveLeft(area.left());
    if (g.topLeft() != pos()) move(g.topLeft());
}

void TguidebarForm::pageLaidOut() {
    move(centredLeft(width()), y());
    hide();
}

}  // namespace viewer
