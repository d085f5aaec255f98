#include "viewer/pagewindow.h"

#include "pageengine/painter.h"
#include "viewer/notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace viewer {

TbyougaForm::TbyougaForm(pe::Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName(QStringLiteral("byougaForm"));
    page = new pe::PageWidget(engine_, this);
    page->setObjectName(QStringLiteral("page"));
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    printPanel = button(QStringLiteral("printPanel"), QStringLiteral("印刷"));
    kakudaikaijyoPanel = button(QStringLiteral("kakudaikaijyoPanel"), QStringLiteral("拡大解除"));
    priorPanel = button(QStringLiteral("priorPanel"), QStringLiteral("前頁"));
    nextPanel = button(QStringLiteral("nextPanel"), QStringLiteral("次頁"));
    modoruPanel = button(QStringLiteral("modoruPanel"), QStringLiteral("戻る"));
    pageLabel = new QLabel(this);
    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(modoruPanel), static_cast<QWidget*>(printPanel),
                       static_cast<QWidget*>(kakudaikaijyoPanel), static_cast<QWidget*>(priorPanel),
                       static_cast<QWidget*>(nextPanel), static_cast<QWidget*>(pageLabel)})
        bar->addWidget(w);
    bar->addStretch();
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(bar);
    all->addWidget(page, 1);

    connect(printPanel, &QPushButton::clicked, this, &TbyougaForm::printPanelClick);
    connect(kakudaikaijyoPanel, &QPushButton::clicked, this, &TbyougaForm::kakudaikaijyoPanelClick);
    connect(priorPanel, &QPushButton::clicked, this, [this] { changePage(-1); });
    connect(nextPanel, &QPushButton::clicked, this, [this] { changePage(1); });
    connect(modoruPanel, &QPushButton::clicked, this, [this] {
        if (onreturn) onreturn();
    });
}

void TbyougaForm::updateLabel() {
    pageLabel->setText(QStringLiteral("%1／%2頁").arg(engine_.store.currentpage).arg(engine_.store.pagecount));
}

void TbyougaForm::showPage() {
    engine_.store.kakudaiflag = 0;
    for (double& v : engine_.store.kakudaiwindow) v = pe::kNoZoomWindow;
    page->fitWholePage();
    updateLabel();
}

void TbyougaForm::kakudaikaijyoPanelClick() { showPage(); }

void TbyougaForm::changePage(int delta) {
    const int target = engine_.store.currentpage + delta;
    if (target < 1) return show_timed_notice(QStringLiteral("これより前のデータはありません。"), 1000);
    if (target > engine_.store.pagecount) return show_timed_notice(QStringLiteral("これより後のデータはありません。"), 1000);
    engine_.store.currentpage = target;
    showPage();
}

void TbyougaForm::printPanelClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(engine_.store.paperwidthmm > engine_.store.paperheightmm ? QPageLayout::Landscape
                                                                                        : QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const int keep = engine_.store.currentpage;
    const pe::PrintMapping keepMapping = engine_.view.print;
    QPainter p(&printer);
    const double ppmm = printer.resolution() / 25.4;
    for (int pg = 1; pg <= engine_.store.pagecount; ++pg) {
        if (pg > 1) printer.newPage();
        engine_.store.currentpage = pg;
        engine_.view.print.printpixelpermm = ppmm;
        engine_.view.print.printoffsetx = engine_.view.print.printoffsety = 0;
        pe::DrawContext dc;
        dc.engine = &engine_;
        dc.view = -1;
        dc.pageImage = false;
        dc.ppi = printer.resolution();
        pe::render_page(p, engine_, dc, page->renderHooks);
    }
    p.end();
    engine_.view.print = keepMapping;
    engine_.store.currentpage = keep;
    showPage();
}

}  // namespace viewer
