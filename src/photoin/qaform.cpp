/*
 * Builds and shows a dialog of five tabs with buttons that open web pages. The constructor makes
 * the tab pages and buttons; the first show event fills the pages through loadPage, from a bitmap
 * or else from an HTML file. Each show also brings the first tab to the front. The button
 * addresses are read from the settings, with defaults given in the code, and go to open_web_link
 * together with the opener the caller passed.
 */
#include "photoin/qaform.h"

#include "common/paths.h"
#include "common/settings.h"
#include "commonui/weblink.h"
#include "platform/errorchain.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace t4 {

namespace {

QString qaPage(const char16_t* key, const char16_t* def) {
    return read_setting(QStringLiteral("サポート"), QString::fromUtf16(key), QString::fromUtf16(def));
}

}  // namespace

Tq_aForm::Tq_aForm(QWidget* parent, const UrlOpener& openUrl) : QDialog(parent) {
    setObjectName(QStringLiteral("Tq_aForm"));
    setWindowTitle(QStringLiteral("この関連の国交省のＱ＆Ａを見る"));
    plat::guarded(11063, [&] {
        // Kept as a member because loadPage names it in its fallback text, after the constructor
        // has ended; the other address is needed only by the buttons, which hold a copy.
        ministry_ = qaPage(u"denshinouhin", u"https://www.cals-ed.go.jp/");
        const QString institute = qaPage(u"sokuryou", u"https://www.nilim.go.jp/");
        PageControl1 = new QTabWidget(this);
        ComboBox1 = new QComboBox(this);
        ComboBox1->setVisible(false);
        const QStringList captions = {QStringLiteral(" Ｐ１ "), QStringLiteral("　Ｐ２"), QStringLiteral("　Ｐ３　"),
                                      QStringLiteral("　Ｐ４　"), QStringLiteral("　Ｐ５　")};
        for (int i = 0; i < 5; ++i) {
            auto* page = new QWidget(PageControl1);
            page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
            auto* pl = new QVBoxLayout(page);
            // The third page gets one reference button, number 1, and the fifth gets two, numbers
            // 2 and 3. All three open the same address and differ only in name and handler number.
            if (i == 2 || i == 4) {
                const int n = i == 2 ? 1 : 2;
                for (int k = 0; k < n; ++k) {
                    const int number = i == 2 ? 1 : 2 + k;
                    auto* b = new QPushButton(QStringLiteral("参照１"), page);
                    b->setObjectName(QStringLiteral("MakatiButton%1").arg(number));
                    // number, institute and openUrl are captured by value: the click comes long
                    // after the constructor's locals and its reference parameter are gone.
                    connect(b, &QPushButton::clicked, this, [this, number, institute, openUrl] {
                        plat::reportFailures([&] {
                            plat::guarded(11064 + number, [&] { open_web_link(institute, this, openUrl); });
                        });
                    });
                    pl->addWidget(b, 0, Qt::AlignLeft);
                }
            }
            PageControl1->addTab(page, captions[i]);
            // Added in tab order, so item 0 names the first page; showEvent finds that page by
            // this object name.
            ComboBox1->addItem(page->objectName());
        }
        auto* info = new QPlainTextEdit(this);
        info->setReadOnly(true);
        info->setPlainText(QStringLiteral("国交省の電子納品サイト\n\nのＱ＆Ａの所で\n　カテゴリー：デジタル写真管理情報（案）\n"
                                          "　キーワード：工種\nで検索した結果を右表に示します。"));
        info->setMaximumWidth(260);
        auto* MakatiButton4 = new QPushButton(ministry_, this);
        MakatiButton4->setObjectName(QStringLiteral("MakatiButton4"));
        connect(MakatiButton4, &QPushButton::clicked, this, [this, openUrl] {
            plat::reportFailures([&] { plat::guarded(11068, [&] { open_web_link(ministry_, this, openUrl); }); });
        });
        auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
        connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
        auto* left = new QVBoxLayout;
        left->addWidget(info);
        left->addWidget(MakatiButton4);
        left->addStretch();
        left->addWidget(closeButton);
        auto* h = new QHBoxLayout(this);
        h->addLayout(left);
        h->addWidget(PageControl1, 1);
        resize(1000, 700);
    });
}

void Tq_aForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    plat::guarded(11064, [&] {
        // Qt sends a show event each time the window appears. Without the flag a later one would
        // insert a second picture or text into the pages. It is set before loading, so pages that
        // failed to load are not tried again.
        if (!loaded_) {
            loaded_ = true;
            for (int i = 0; i < PageControl1->count(); ++i) loadPage(i);
        }
        if (QWidget* first = PageControl1->findChild<QWidget*>(ComboBox1->itemText(0))) PageControl1->setCurrentWidget(first);
    });
}

// The page's picture beside the program, else its shipped text page, above its buttons.
void Tq_aForm::loadPage(int i) {
    QWidget* page = PageControl1->widget(i);
    // The cast relies on the constructor having given each tab page a QVBoxLayout.
    auto* pl = static_cast<QVBoxLayout*>(page->layout());
    const QString bmp = exefolder + QStringLiteral("/bmps/国土交通省Q&A%1.bmp").arg(i + 1);
    const QString html = exefolder + QStringLiteral("/qa/国土交通省Q&A%1.html").arg(i + 1);
    const QPixmap pic(bmp);
    // The pixmap is null when the file is missing or cannot be read, and the text page is then
    // used instead.
    if (!pic.isNull()) {
        auto* scroll = new QScrollArea(page);
        auto* image = new QLabel(scroll);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setPixmap(pic);
        scroll->setWidget(image);
        // Position 0 puts the picture above the reference buttons that the constructor has already
        // added.
        pl->insertWidget(0, scroll);
        return;
    }
    auto* text = new QTextBrowser(page);
    text->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    // A click on a link in the text must not make the browser leave the page. The web is reached
    // through the buttons.
    text->setOpenLinks(false);
    QFile f(html);
    if (f.open(QIODevice::ReadOnly)) {
        text->setHtml(QString::fromUtf8(f.readAll()));
    } else {
        // The shipped text is missing too, so the page names the file looked for and points to the
        // button labelled with the ministry_ address.
        text->setPlainText(QStringLiteral("この頁（") + html + QStringLiteral("）が見つかりません。\n\n【") + ministry_ +
                           QStringLiteral("】ボタンから国交省の電子納品サイトのＱ＆Ａを直接ご覧ください。"));
    }
    pl->insertWidget(0, text);
}

void show_q_aform(QWidget* parent) {
    // Runs modally and returns when the window is closed. No opener is passed, so the default
    // applies.
    Tq_aForm form(parent);
    form.exec();
}

}  // namespace t4
