#include "viewer/toolpanel.h"

#include "editor/pageeditor.h"
#include "viewer/edithelp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace viewer {

TbmenuForm::TbmenuForm(ed::PageEditor& editor, QWidget* parent)
    : QWidget(parent), programfolder(QCoreApplication::applicationDirPath()), editor_(editor) {
    setObjectName(QStringLiteral("bmenuForm"));
    setWindowTitle(QStringLiteral("描画コントロール"));
    setFixedWidth(120);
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
        auto small = [this](const char* name, const QString& caption) {
            auto* b = new QPushButton(caption, this);
            b->setObjectName(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setStyleSheet(QStringLiteral("padding:2px 0px; font-size:11px;"));
            b->setMinimumWidth(10);
            b->installEventFilter(this);
            return b;
        };
        undoPanel = small("undoPanel", QStringLiteral("Ｕｎｄｏ"));
        redoPanel = small("redoPanel", QStringLiteral("Ｒｅｄｏ"));
        templatetourokuPanel = small("templatetourokuPanel", QStringLiteral("ﾃﾝﾌﾟ保存"));
        templateuwagakiPanel = small("templateuwagakiPanel", QStringLiteral("ﾃﾝﾌﾟ上書"));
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
    auto addGroup = [&](const QString& title, const auto& items) {
        auto* t = new QLabel(title, this);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("background:#335; color:white; padding:2px;"));
        l->addWidget(t);
        for (const Item& it : items) {
            auto* b = new QPushButton(it.caption, this);
            b->setObjectName(QString::fromLatin1(it.name));
            b->setFocusPolicy(Qt::NoFocus);
            b->installEventFilter(this);
            const ed::Panel p = it.panel;
            connect(b, &QPushButton::clicked, this, [this, p] {
                editor_.panelClick(p);
                if (focusPage) focusPage();
            });
            panels[p] = b;
            l->addWidget(b);
        }
    };
    addGroup(QStringLiteral("描画要素追加"), adds);
    addGroup(QStringLiteral("描画要素編集"), edits);
    kakudaikaijyoPanel = new QPushButton(QStringLiteral("拡大解除"), this);
    kakudaikaijyoPanel->setObjectName(QStringLiteral("kakudaikaijyoPanel"));
    kakudaikaijyoPanel->setFocusPolicy(Qt::NoFocus);
    connect(kakudaikaijyoPanel, &QPushButton::clicked, this, [this] {
        editor_.zoomCancel();
        if (focusPage) focusPage();
    });
    l->addWidget(kakudaikaijyoPanel);
    syapanel = new QPushButton(editor_.settings.syacaption, this);
    syapanel->setObjectName(QStringLiteral("syapanel"));
    syapanel->setFocusPolicy(Qt::NoFocus);
    syapanel->setStyleSheet(QStringLiteral("background:#ffaacc;"));
    connect(syapanel, &QPushButton::clicked, this, &TbmenuForm::syapanelClick);
    l->addWidget(syapanel);
    l->addStretch();
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setFocusPolicy(Qt::NoFocus);
    helpPanel->installEventFilter(this);
    connect(helpPanel, &QPushButton::clicked, this, &TbmenuForm::helpPanelClick);
    l->addWidget(helpPanel);
}

void TbmenuForm::helpPanelClick() {
    open_editor_help(programfolder, 251, windowTitle(), help_place_at(10, 500, 570));
}

void TbmenuForm::syapanelClick() {
    const QString caption = editor_.syapanelClick();
    syapanel->setText(caption);
    if (onSyaCaption) onSyaCaption(caption);
}

void TbmenuForm::clearGuideWhenIdle() {
    setCursor(Qt::ArrowCursor);
    if (editor_.bmainmode == 0 && editor_.bmainmode2 == 0 && editor_.host.showguide) editor_.host.showguide(QString());
}

void TbmenuForm::mouseMoveEvent(QMouseEvent*) { clearGuideWhenIdle(); }

bool TbmenuForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Enter) clearGuideWhenIdle();
    return QWidget::eventFilter(o, e);
}

}  // namespace viewer
