/*
 * Builds the drawing editor's narrow tool panel and keeps it in step with the editor and its
 * engine. The constructor creates the controls from top to bottom and fills the page, layer and
 * zoom displays from the engine's present state. Tool, layer and display-mode clicks go to the
 * editor or engine and then hand the keyboard back through the optional focusPage callback. The
 * show functions work the other way and write given values into the labels and layer buttons. The
 * first show event may enlarge the controls for a wide screen, and fitScaled decides whether that
 * enlargement stands.
 */
#include "viewer/toolpanel.h"

#include "editor/pageeditor.h"
#include "pageengine/engine.h"
#include "viewer/edithelp.h"
#include "viewer/formscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <vector>
#include <iterator>

namespace viewer {

namespace {

// The panel's captions, laid out for a screen 1024 pixels wide.
QFont small_font() {
    QFont f;
    // A size in pixels, not points, keeps the captions from growing with the screen's logical
    // resolution, which the pixel widths of the panel do not follow.
    f.setPixelSize(11);
    return f;
}

}  // namespace

// The order matters in here: showPage, showLayer and showZoom write to widgets, so each is called
// only after its label or buttons exist. The width is set last, once the layout holds every
// control and can report its minimum.
TbmenuForm::TbmenuForm(ed::PageEditor& editor, QWidget* parent)
    : QWidget(parent), programfolder(QCoreApplication::applicationDirPath()), editor_(editor) {
    setObjectName(QStringLiteral("bmenuForm"));
    setWindowTitle(QStringLiteral("描画コントロール"));
    setFixedWidth(120);
    // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent would
    // not run when the pointer merely crosses the panel's bare areas.
    setMouseTracking(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(3);
    struct Item {
        ed::Panel panel;
        const char* name;
        QString caption;
    };
    {
        auto* t = new QLabel(QStringLiteral("ファイル・テンプレート"), this);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("background:#353; color:white; padding:2px;"));
        l->addWidget(t);
        auto* g = new QGridLayout;
        g->setSpacing(2);
        // The button comes back parented to the panel but in no layout and with no click
        // connected; the grid below places it.
        auto small = [this](const char* name, const QString& caption) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QString::fromLatin1(name));
            // A click must not take the keyboard focus, otherwise keys would stop reaching the
            // page being edited. The panel's other buttons and radio buttons follow the same rule.
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("padding:2px 0px;"));
            b->setFont(small_font());
            b->setMinimumWidth(10);
            // While the pointer is over a button, the panel gets no mouse moves of its own, so
            // eventFilter watches for the button's Enter event instead.
            b->installEventFilter(this);
            return b;
        };
        undoPanel = small("undoPanel", QStringLiteral("Ｕｎｄｏ"));
        redoPanel = small("redoPanel", QStringLiteral("Ｒｅｄｏ"));
        templatetourokuPanel = small("templatetourokuPanel", QStringLiteral("ﾃﾝﾌﾟ保存"));
        templateuwagakiPanel = small("templateuwagakiPanel", QStringLiteral("ﾃﾝﾌﾟ上書"));
        templatetourokuPanel2 = small("templatetourokuPanel2", QStringLiteral("ﾃﾝﾌﾟ保存"));
        templatetourokuPanel2->setStyleSheet(QStringLiteral("padding:2px 8px;"));
        templatetourokuPanel2->setToolTip(QStringLiteral("この頁をテンプレートとして登録します"));
        // Hidden explicitly, because a child widget otherwise appears together with its parent. It
        // gets no cell in the grid, so it would lie at the panel's top left corner over the
        // heading.
        templatetourokuPanel2->hide();
        savePanel = small("savePanel", QStringLiteral("保　存"));
        uwagakihozonPanel = small("uwagakihozonPanel", QStringLiteral("上書き保存"));
        openkariButton = small("openkariButton", QStringLiteral("仮開く"));
        saveemainPanel = small("saveemainPanel", QStringLiteral("名前保存"));
        saveemainPanel->setToolTip(QStringLiteral("工程表ファイル（.dvr）に名前を付けて保存"));
        g->addWidget(undoPanel, 0, 0);
        g->addWidget(redoPanel, 0, 1);
        g->addWidget(templatetourokuPanel, 1, 0);
        g->addWidget(templateuwagakiPanel, 1, 1);
        g->addWidget(savePanel, 2, 0);
        g->addWidget(uwagakihozonPanel, 2, 1);
        g->addWidget(openkariButton, 3, 0);
        g->addWidget(saveemainPanel, 3, 1);
        l->addLayout(g);
    }
    const Item adds[] = {
        {ed::Panel::moji, "itigyoumojiPanel", QStringLiteral("一行文字")},
        {ed::Panel::syamoji, "syamojiPanel", QStringLiteral("斜方向文字")},
        {ed::Panel::tagyoumoji, "tagyoumojiPanel", QStringLiteral("多行文字")},
        {ed::Panel::fukidasi, "fukidasiPanel", QStringLiteral("吹き出し")},
        {ed::Panel::line, "linePanel", QStringLiteral("直　　線")},
        {ed::Panel::oresen, "oresenPanel", QStringLiteral("折 れ 線")},
        {ed::Panel::rectangle, "rectangle2Panel", QStringLiteral("矩　　形 ")},
        {ed::Panel::ellipse, "ellipsePanel", QStringLiteral("楕　　円")},
        {ed::Panel::hyou, "hyouPanel", QStringLiteral("表")},
        {ed::Panel::gazou, "gazouPanel", QStringLiteral("画　　像")},
    };
    const Item edits[] = {
        {ed::Panel::bulkCopy, "copyPanel", QStringLiteral("一括複写")},
        {ed::Panel::bulkMove, "movePanel", QStringLiteral("一括移動")},
        {ed::Panel::bulkDelete, "deletePanel", QStringLiteral("一括削除")},
        {ed::Panel::bulkChange, "tokuseihenkouPanel", QStringLiteral("一括特性変更")},
        {ed::Panel::kadokeisei, "kadokeiseiPanel", QStringLiteral("角形成")},
        {ed::Panel::sinsyuku, "sinsyukuPanel", QStringLiteral("線伸縮")},
        {ed::Panel::offset, "offsetPanel", QStringLiteral("平行線")},
        {ed::Panel::toubunsen, "toubunsenPanel", QStringLiteral("等分線")},
        {ed::Panel::zoom, "kakudaiPanel", QStringLiteral("拡大")},
    };
    // Two tools a row, so that the whole panel fits a screen 768 pixels high.
    auto addGroup = [&](const QString& heading, const auto& items) {
        // Takes either array by reference, so the loop knows its length, and returns the grid so
        // that the caller can add further cells to it.
        auto* t = new QLabel(heading, this);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("background:#335; color:white; padding:2px;"));
        l->addWidget(t);
        auto* g = new QGridLayout;
        g->setSpacing(2);
        int i = 0;
        for (const Item& it : items) {
            auto* b = new QPushButton(it.caption, this);
            b->setObjectName(QString::fromLatin1(it.name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("padding:3px 1px;"));
            b->setFont(small_font());
            b->setMinimumWidth(10);
            b->installEventFilter(this);
            // Copied out of the array because the click handler outlives the constructor, while
            // the item and its array are gone once the constructor returns.
            const ed::Panel p = it.panel;
            connect(b, &QPushButton::clicked, this, [this, p] {
                editor_.panelClick(p);
                // focusPage is an optional callback; when it is set, keys work on the page
                // straight after a tool is chosen.
                if (focusPage) focusPage();
            });
            // Kept by tool, so that a button can be reached later from its ed::Panel value.
            panels[p] = b;
            // Fills row by row: the item with index 5 lands in row 2, column 1.
            g->addWidget(b, i / 2, i % 2);
            ++i;
        }
        l->addLayout(g);
        return g;
    };
    auto title = [&](const QString& text) {
        auto* t = new QLabel(text, this);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("background:#335; color:white; padding:2px;"));
        l->addWidget(t);
    };
    {
        title(QStringLiteral("ページ"));
        auto* g = new QGridLayout;
        g->setSpacing(2);
        auto small = [this](const char* name, const QString& caption, const QString& hint) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(hint);
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("padding:2px 0px;"));
            b->setFont(small_font());
            b->setMinimumWidth(10);
            b->installEventFilter(this);
            return b;
        };
        firstpagePanel = small("firstpagePanel", QStringLiteral("最初頁"), QStringLiteral("Ｐ１へ移動します"));
        lastpagePanel = small("lastpagePanel", QStringLiteral("最終頁"), QStringLiteral("最終頁へ移動します"));
        priorpagePanel = small("priorpagePanel", QStringLiteral("前　頁"), QStringLiteral("前頁へ移動します"));
        nextpagePanel = small("nextpagePanel", QStringLiteral("次　頁"), QStringLiteral("次頁へ移動します"));
        pageinsertPanel = small("pageinsertPanel", QStringLiteral("一頁挿入"), QStringLiteral("現在のページの後に空白のページを挿入します。"));
        pagedeletePanel = small("pagedeletePanel", QStringLiteral("一頁削除"), QStringLiteral("現在表示されているページを削除します。"));
        pagejumpPanel = small("pagejumpPanel", QStringLiteral("頁ｼﾞｬﾝﾌﾟ"), QStringLiteral("指定した頁へジャンプします"));
        printPanel = small("printPanel", QStringLiteral("印刷"), QStringLiteral("印刷します。"));
        pageLabel = new QLabel(this);
        pageLabel->setObjectName(QStringLiteral("pageLabel"));
        pageLabel->setAlignment(Qt::AlignCenter);
        pageLabel->setStyleSheet(QStringLiteral("background:white;"));
        pageLabel->setFont(small_font());
        pageLabel->setMinimumWidth(10);
        showPage(editor_.engine.store.currentpage, editor_.engine.store.pagecount);
        g->addWidget(firstpagePanel, 0, 0);
        g->addWidget(lastpagePanel, 0, 1);
        g->addWidget(priorpagePanel, 1, 0);
        g->addWidget(nextpagePanel, 1, 1);
        g->addWidget(pageLabel, 2, 0);
        g->addWidget(pagejumpPanel, 2, 1);
        g->addWidget(pageinsertPanel, 3, 0);
        g->addWidget(pagedeletePanel, 3, 1);
        // Spans both columns, being alone in its row.
        g->addWidget(printPanel, 4, 0, 1, 2);
        l->addLayout(g);
    }
    {
        title(QStringLiteral("現在のレイヤ"));
        auto* g = new QGridLayout;
        g->setSpacing(1);
        const QString captions[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"), QStringLiteral("４"),
                                    QStringLiteral("５"), QStringLiteral("６"), QStringLiteral("７"), QStringLiteral("８"),
                                    QStringLiteral("９"), QStringLiteral("10")};
        // Layers count from 1 while captions and grid cells count from 0. Layer 7 takes
        // captions[6] and cell (6 / 5, 6 % 5), which is row 1, column 1.
        for (int n = 1; n <= 10; ++n) {
            auto* b = new QPushButton(captions[n - 1], this);
            b->setObjectName(QStringLiteral("layerPanel%1").arg(n));
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumWidth(10);
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // five share the panel's width
            b->setFixedHeight(22);
            b->installEventFilter(this);
            connect(b, &QPushButton::clicked, this, [this, n] { layerPanel10Click(n); });
            // Indexed by the layer number itself, so layer 10 sits at index 10; showLayer relies
            // on the same numbering.
            layerpanel[size_t(n)] = b;
            g->addWidget(b, (n - 1) / 5, (n - 1) % 5);
        }
        l->addLayout(g);
        title(QStringLiteral("表示モード"));
        auto* mode = new QVBoxLayout;
        mode->setSpacing(0);
        alllayersRadio = new QRadioButton(QStringLiteral("全レイヤ"), this);
        alllayersRadio->setObjectName(QStringLiteral("alllayersRadio"));
        currentlayerRadio = new QRadioButton(QStringLiteral("現レイヤ"), this);
        currentlayerRadio->setObjectName(QStringLiteral("currentlayerRadio"));
        for (QRadioButton* r : {alllayersRadio, currentlayerRadio}) {
            r->setFocusPolicy(Qt::NoFocus);
            r->setFont(small_font());
            mode->addWidget(r);
        }
        // The ids are the itemIndex values of layerdispmodeRGClick: 0 for all layers, 1 for the
        // current one. idClicked follows clicks only, so checking a radio button from code does
        // not call the engine.
        auto* rg = new QButtonGroup(this);
        rg->addButton(alllayersRadio, 0);
        rg->addButton(currentlayerRadio, 1);
        (editor_.engine.store.flag_alllayers ? alllayersRadio : currentlayerRadio)->setChecked(true);
        connect(rg, &QButtonGroup::idClicked, this, &TbmenuForm::layerdispmodeRGClick);
        l->addLayout(mode);
        showLayer(editor_.engine.store.currentlayer);
    }
    addGroup(QStringLiteral("描画要素追加"), adds);
    // Only this grid is kept, since the zoom cancel button still goes into it. The nine edits fill
    // cells 0 to 8, and 9 / 2 = 4 with 9 % 2 = 1 gives the free cell beside the last one.
    QGridLayout* editGrid = addGroup(QStringLiteral("描画要素編集"), edits);
    kakudairituLabel = new QLabel(this);
    kakudairituLabel->setObjectName(QStringLiteral("kakudairituLabel"));
    kakudairituLabel->setAlignment(Qt::AlignCenter);
    kakudairituLabel->setMinimumWidth(10);
    showZoom(editor_.engine.view.kakudairituLabel, editor_.engine.view.zoomCapped);
    kakudaikaijyoPanel = new QPushButton(QStringLiteral("拡大解除"), this);
    kakudaikaijyoPanel->setObjectName(QStringLiteral("kakudaikaijyoPanel"));
    kakudaikaijyoPanel->setFocusPolicy(Qt::NoFocus);
    kakudaikaijyoPanel->setStyleSheet(QStringLiteral("padding:3px 1px;"));
    kakudaikaijyoPanel->setFont(small_font());
    kakudaikaijyoPanel->setMinimumWidth(10);
    connect(kakudaikaijyoPanel, &QPushButton::clicked, this, [this] {
        editor_.zoomCancel();
        if (focusPage) focusPage();
    });
    // 拡大解除 beside 拡大; the zoom in force below them on a row of its own, as wide as its
    // widest text.
    editGrid->addWidget(kakudaikaijyoPanel, int(std::size(edits)) / 2, int(std::size(edits)) % 2);
    // The font has to be set before the next statement, which measures the widest text with the
    // label's own font.
    kakudairituLabel->setFont(small_font());
    kakudairituLabel->setMinimumWidth(
        QFontMetrics(kakudairituLabel->font()).horizontalAdvance(QStringLiteral(" 拡大率99999% max ")) + 4);
    l->addWidget(kakudairituLabel);
    syapanel = new QPushButton(editor_.settings.syacaption, this);
    syapanel->setObjectName(QStringLiteral("syapanel"));
    syapanel->setFocusPolicy(Qt::NoFocus);
    syapanel->setStyleSheet(QStringLiteral("background:#ffaacc;"));
    connect(syapanel, &QPushButton::clicked, this, &TbmenuForm::syapanelClick);
    l->addWidget(syapanel);
    xyLabel = new QLabel(this);
    xyLabel->setObjectName(QStringLiteral("xyLabel"));
    xyLabel->setAlignment(Qt::AlignCenter);
    xyLabel->setAutoFillBackground(true);
    // Set ahead of the width measurement below for the same reason as on the zoom label.
    xyLabel->setFont(small_font());
    xyLabel->setStyleSheet(QStringLiteral("background:white;"));
    // Wide enough for the widest position the paper sizes give, in its own font.
    xyLabel->setMinimumWidth(xyLabel->fontMetrics().horizontalAdvance(QStringLiteral("X:-0000.0mm Y:-0000.0mm")) + 8);
    l->addWidget(xyLabel);
    // Takes up the spare height, so the help button stays at the bottom edge.
    l->addStretch();
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setFocusPolicy(Qt::NoFocus);
    helpPanel->installEventFilter(this);
    connect(helpPanel, &QPushButton::clicked, this, &TbmenuForm::helpPanelClick);
    l->addWidget(helpPanel);
    // 120 pixels, or what the captions need with the program's font: nothing is cut off.
    setFixedWidth(std::max(120, l->minimumSize().width()));
}

// Scaling waits for the first show because it works from the size the panel has by then and from
// the screen it is on.
void TbmenuForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (scaledToScreen_) return;
    // Set before the checks below, so the decision is made once: neither hiding and showing the
    // panel again nor moving it to another screen scales it a second time.
    scaledToScreen_ = true;
    // On a screen wider than the 1024 pixels it was laid out for, the panel's controls grow with
    // its room: 114 × 774 pixels at that size.
    const QScreen* s = screen();
    if (!s || s->geometry().width() <= 1030 || !layout()) return;
    // The two directions scale separately. A panel 171 pixels wide and 1161 high gives 1.5 for
    // both; a wide but low one gets a smaller height factor.
    const double factorw = width() / 114.0, factorh = height() / 774.0;
    // As laid out, to go back to when the scaled panel would not fit its room.
    struct Laid {
        QWidget* w;
        QFont font;
        // Tells a font set on the widget itself from an inherited one, so that restoring does not
        // turn the second kind into the first.
        bool ownFont;
        QSize minimum, maximum;
    };
    // This record must be complete before scale_form_controls runs, as the way back depends on it.
    // findChildren also reaches nested widgets but not the panel itself, whose limits are kept
    // separately below.
    std::vector<Laid> laid;
    for (QWidget* w : findChildren<QWidget*>())
        laid.push_back({w, w->font(), w->testAttribute(Qt::WA_SetFont), w->minimumSize(), w->maximumSize()});
    const QSize ownMinimum = minimumSize(), ownMaximum = maximumSize();
    const int ownSpacing = layout()->spacing();
    scale_form_controls(this, factorw, factorh);
    if (fitScaled()) return;
    // Captions that grew more than their rows (a screen wider than it is tall for the panel):
    // the panel stays as laid out rather than run past its room.
    for (const Laid& l : laid) {
        l.w->setMinimumSize(l.minimum);
        l.w->setMaximumSize(l.maximum);
        // An empty QFont drops the widget's own font, so it inherits from its parent again as
        // before.
        l.w->setFont(l.ownFont ? l.font : QFont());
    }
    setMinimumSize(ownMinimum);
    setMaximumSize(ownMaximum);
    // fitScaled may have closed the spacing to 1 before giving up, so this is put back as well.
    layout()->setSpacing(ownSpacing);
    // Recomputes the layout at once from the restored limits instead of waiting for the next
    // layout request.
    layout()->activate();
}

// Makes the enlarged panel fit the height it has on entry: first it widens the panel, then it
// takes height from the controls, then from the spacing. It returns false when that is not enough
// and leaves its changes in place, so the caller has to restore the earlier state.
bool TbmenuForm::fitScaled() {
    const int room = height();
    // The captions in their larger font still fit across.
    setFixedWidth(std::max(width(), layout()->minimumSize().width()));
    // And down: rows taller than their captions need give back what passes the panel's room.
    auto need = [](const QWidget* w) { return std::max(w->sizeHint().height(), w->fontMetrics().height()); };
    // One pass is often too little, because the excess is divided among widgets while two of them
    // may share a row. With 20 pixels too many and ten buttons in five rows, each gives 2 and the
    // rows recover 10; the next pass gives 1 each and recovers 5, and a third recovers the rest.
    // Widgets stopped at their need also leave a remainder for later passes. The limit of eight
    // ends the loop in any case.
    for (int pass = 0; pass < 8; ++pass) {
        const int excess = layout()->totalMinimumSize().height() - room;
        if (excess <= 0) return true;
        std::vector<QWidget*> give;
        // Equal minimum and maximum heights mark a control of fixed height, which the layout
        // cannot shrink by itself. Those already down to what their text needs are left out.
        for (QWidget* w : findChildren<QWidget*>())
            if (w->minimumHeight() == w->maximumHeight() && w->maximumHeight() > need(w)) give.push_back(w);
        if (give.empty()) {
            // Last, the gaps between the groups close up.
            if (layout()->spacing() <= 1) break;
            // Happens at most once: if there is still too much height on the next pass and nothing
            // can give, the spacing is already 1 and the loop ends.
            layout()->setSpacing(1);
        }
        // Rounded up, so that a small excess still takes at least one pixel: 5 pixels over 10
        // widgets gives (5 + 9) / 10 = 1. With no widgets the share is 0, which avoids a division
        // by zero after the spacing was closed.
        const int share = give.empty() ? 0 : (excess + int(give.size()) - 1) / int(give.size());
        for (QWidget* w : give) w->setFixedHeight(std::max(need(w), w->maximumHeight() - share));
        // The new heights must be in the layout before the next pass measures the excess.
        layout()->activate();
    }
    // The loop tests before it shrinks, so the result of the last pass still has to be measured
    // here.
    return layout()->totalMinimumSize().height() <= room;
}

void TbmenuForm::helpPanelClick() {
    open_editor_help(programfolder, 251, windowTitle(), help_place_at(10, 500, 570));
}

void TbmenuForm::layerPanel10Click(int n) {
    editor_.engine.layerPanel10Click(n);
    // Reads the layer back from the engine instead of using n, so the highlighted button shows the
    // layer the engine really holds after the call.
    showLayer(editor_.engine.store.currentlayer);
    if (focusPage) focusPage();
}

// Besides telling the engine, it checks the matching radio button, so the display is also right
// when the call does not come from a click. Any index other than 0 selects the current-layer
// button.
void TbmenuForm::layerdispmodeRGClick(int itemIndex) {
    editor_.engine.layerdispmodeRGClick(itemIndex);
    (itemIndex == 0 ? alllayersRadio : currentlayerRadio)->setChecked(true);
    if (focusPage) focusPage();
}

void TbmenuForm::showPage(int currentpage, int pagecount) {
    // Both numbers are padded to three places, so the text keeps its length up to page 999: page 5
    // of 12 gives "  5/ 12" after the heading character.
    const QString text = QStringLiteral("頁") + QString::asprintf("%3d/%3d", currentpage, pagecount);
    if (pageLabel->text() != text) pageLabel->setText(text);
}

void TbmenuForm::showZoom(const QString& text, bool capped) {
    // An empty text stands for no zoom in force and is shown as 100%.
    const QString shown = text.isEmpty() ? QStringLiteral(" 拡大率  100% ") : text;
    if (kakudairituLabel->text() != shown) kakudairituLabel->setText(shown);
    const QString look = capped ? QStringLiteral("background:fuchsia;") : QStringLiteral("background:lime;");
    // Compared first, as with the text, because setting a style sheet makes Qt work out the
    // widget's style again even when nothing changed.
    if (kakudairituLabel->styleSheet() != look) kakudairituLabel->setStyleSheet(look);
}

// Restyles all ten buttons, so the previous highlight goes without being remembered. A number
// outside 1 to 10 leaves no button highlighted.
void TbmenuForm::showLayer(int layer) {
    for (int n = 1; n <= 10; ++n)
        if (QPushButton* b = layerpanel[size_t(n)])
            b->setStyleSheet(n == layer ? QStringLiteral("background:white; border:2px solid #335; font-weight:bold; padding:0px;")
                                        : QStringLiteral("background:#dcdcdc; border:1px solid #999; padding:0px;"));
}

void TbmenuForm::show_xy(double x, double y, int marker) {
    // Each number takes at least five places with one decimal: 12.34 becomes " 12.3". Longer
    // values such as -105.3 are not cut, only wider.
    xyLabel->setText(QString::asprintf("X:%5.1fmm Y:%5.1fmm", x, y));
    // Markers 1 and 2 each tint the label in their own colour; any other value gives white.
    const char* colour = marker == 1 ? "#FFDDDD" : marker == 2 ? "#DDFFFF" : "white";
    xyLabel->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(colour)));
}

void TbmenuForm::syapanelClick() {
    // The click is handled by the editor, which returns the caption to show; the optional
    // onSyaCaption callback then passes the same text on.
    const QString caption = editor_.syapanelClick();
    syapanel->setText(caption);
    if (onSyaCaption) onSyaCaption(caption);
}

void TbmenuForm::clearGuideWhenIdle() {
    // The arrow is set in every case, but the guide text is cleared only when both editor modes
    // are 0, so a tool in progress keeps its instructions while the pointer crosses the panel.
    setCursor(Qt::ArrowCursor);
    if (editor_.bmainmode == 0 && editor_.bmainmode2 == 0 && editor_.host.showguide) editor_.host.showguide(QString());
}

// Qt's isSignalConnected is a protected member, so code outside the class needs this function to
// learn whether anyone listens for wheel turns.
bool TbmenuForm::wheelConnected() const { return isSignalConnected(QMetaMethod::fromSignal(&TbmenuForm::wheelTurned)); }

void TbmenuForm::wheelEvent(QWheelEvent* e) {
    // Accepting the event stops Qt from passing it on to the parent widget, so a turn over the
    // panel is handled only through the signal.
    e->accept();
    // Qt counts in eighths of a degree, so one notch of a common mouse wheel is 120, with the sign
    // giving the direction. A purely horizontal turn sends 0.
    emit wheelTurned(e->angleDelta().y());
}

void TbmenuForm::mouseMoveEvent(QMouseEvent*) { clearGuideWhenIdle(); }

bool TbmenuForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Enter) clearGuideWhenIdle();
    // The event is only observed, not consumed, so the button still receives its Enter event and
    // shows its hover state.
    return QWidget::eventFilter(o, e);
}

}  // namespace viewer
