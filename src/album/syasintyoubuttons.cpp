// Top-panel buttons of the photo input screen (sample data, undo, initialize, Excel, help) and
// the zoom views of a slot's photo.
#include "album/gokulist.h"
#include "album/syasintyouform.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "inputassist/engine.h"
#include "ledger/classification.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "ledger/photofiles.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QCursor>

namespace t4 {

namespace {
// The small font and the missing padding make room for two lines of text in a button 25 pixels
// high.
QPushButton* twoLine(const QString& a, const QString& b, QWidget* parent, int x, int w) {
    auto* btn = new QPushButton(a + QLatin1Char('\n') + b, parent);
    QFont f = btn->font();
    f.setPixelSize(9);
    btn->setFont(f);
    btn->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    btn->setGeometry(x, 1, w, 25);
    return btn;
}
const QString kSilverStyle = QStringLiteral("QPushButton { padding: 0px; background:#C0C0C0; }");
const QString kFaceStyle = QStringLiteral("QPushButton { padding: 0px; }");
}  // namespace

void TsyasintyouForm::buildTopButtons(QWidget* top) {
    excelButton = new QPushButton(QStringLiteral("Excel"), top);
    excelButton->setGeometry(182, 2, 44, 23);
    sampledatainputbtn = twoLine(QStringLiteral("ｻﾝﾌﾟﾙﾃﾞｰﾀ"), QStringLiteral("入力"), top, 230, 58);
    modoruButton = twoLine(QStringLiteral("入力ﾃﾞｰﾀ"), QStringLiteral("復元"), top, 290, 52);
    initializebtn = twoLine(QStringLiteral("入力値"), QStringLiteral("初期化"), top, 344, 44);
    showerrorbtn = twoLine(QStringLiteral("入力ｴﾗｰ"), QStringLiteral("内容表示"), top, 390, 50);
    helpPanel = new QPushButton(QStringLiteral("ヘﾙプ"), top);
    helpPanel->setGeometry(444, 2, 44, 23);
    // Placed left of the panel's edge, so it exists as a control but is not visible.
    dummyEdit = new QLineEdit(top);
    dummyEdit->setGeometry(-200, 2, 20, 20);
    // Nothing has been saved yet, so restoring stays off until the sample data button has run.
    disableModoru();
    connect(excelButton, &QPushButton::clicked, this, [this] { plat::guarded(10636, [&] { excelButtonClick(); }); });
    connect(sampledatainputbtn, &QPushButton::clicked, this,
            [this] { plat::guarded(10637, [&] { sampledatainputbtnClick(); }); });
    connect(modoruButton, &QPushButton::clicked, this, [this] { plat::guarded(10638, [&] { modoruButtonClick(); }); });
    connect(initializebtn, &QPushButton::clicked, this, [this] { plat::guarded(10639, [&] { initializebtnClick(); }); });
    connect(helpPanel, &QPushButton::clicked, this, &TsyasintyouForm::helpPanelClick);
}

void TsyasintyouForm::disableModoru() {
    modoruButton->setEnabled(false);
    modoruButton->setStyleSheet(kSilverStyle);
}

void TsyasintyouForm::sampledatainputbtnClick() {
    if (host_.program) host_.program->closeGuide(36);
    gokupanel_visible_false(true);
    bool any = false;
    for (int s = 1; s <= kSlots; ++s) any |= hasPhoto(recordOf(s));
    // This test comes before smodoru is cleared, so a click on a page without photos leaves an
    // earlier saved state as it was.
    if (!any) {
        inform(QStringLiteral("このページには写真が１枚も貼り付けてありませんので、この操作は無効です。"));
        return;
    }
    modoruButton->setEnabled(true);
    modoruButton->setStyleSheet(kFaceStyle);
    // The texts are saved before the loop below overwrites them. A slot without a photo still adds
    // its separator: with photos in slots 1 and 3, segment 2 is empty and slot 3 keeps its place.
    smodoru.clear();
    for (int s = 1; s <= kSlots; ++s) {
        if (hasPhoto(recordOf(s)))
            for (int k = 1; k <= 6; ++k) smodoru += slot[s].edit[k]->text() + kValueSeparator;
        smodoru += kSlotSeparator;
    }
    for (int s = 1; s <= kSlots; ++s) {
        const int n = recordOf(s);
        if (!hasPhoto(n)) continue;
        Slot& sl = slot[s];
        // Fields 1, 2, 3 and 6 receive sample values; 4 and 5 keep theirs. The added slash puts a
        // separator in front of a name that has no folder.
        sl.edit[1]->setText(get_lastpathpart(QStringLiteral("/") + host_.work->st().photos.sdata(n)->filename));
        sl.edit[2]->setText(sample_title(s));
        sl.edit[3]->setText(QStringLiteral("測点:1L"));
        sl.edit[6]->setText(sample_kanriti(s));
    }
    modified();
    if (host_.program) host_.program->showGuideOnce(127);
}

void TsyasintyouForm::modoruButtonClick() {
    gokupanel_visible_false(true);
    const QStringList segments = smodoru.split(kSlotSeparator);
    for (int s = 1; s <= kSlots; ++s) {
        const QString seg = segments.value(s - 1);
        // An empty segment marks a slot that had no photo when the texts were saved, so its fields
        // are left alone.
        if (seg.isEmpty()) continue;
        const QStringList v = seg.split(kValueSeparator);
        // Segments count from 0 and fields from 1, hence k - 1. Fields 4 and 5 are in the segment
        // too, but the sample data did not touch them.
        for (int k : {1, 2, 3, 6}) slot[s].edit[k]->setText(v.value(k - 1));
    }
    disableModoru();
    modified();
}

void TsyasintyouForm::initializebtnClick() {
    gokupanel_visible_false(true);
    LedgerState& st = host_.work->st();
    bool any = false;
    for (int s = 1; s <= kSlots; ++s) {
        const int n = recordOf(s);
        if (!st.photos.sdata(n)) continue;
        // Asked before the record is initialized, so the answer is the state at the click. Empty
        // records are initialized too, but without any photo the ledger is not marked modified.
        any |= hasPhoto(n);
        st.photos.initialize_sdata(n, true, &st.tree, *host_.svc);
        initialize_one_syasin_block(s);
    }
    if (engine_ && engine().cur_formno == 4) engine().update_alledit_quiet(0);
    // The saved texts date from before the initialization, so they can no longer be restored.
    disableModoru();
    st.tree.treeUpdatedisplay(*host_.svc);
    updatedisplay(0);
    tellOthers();
    if (any) modified();
}

void TsyasintyouForm::excelButtonClick() {
    host_.svc->trace(QStringLiteral("excelll#1"));
    gokupanel_visible_false(true);
    set_kousyulevel_fixed(host_.work->st().tree, true, [this](const QString& line) { host_.svc->trace(line); });
    // The fields on screen are saved before the export starts, so that it works from the current
    // page.
    save_currentpage(16);
    host_.svc->trace(QStringLiteral("excelll#2"));
    host_.excel();
    host_.svc->trace(QStringLiteral("excelll#7"));
}

void TsyasintyouForm::helpPanelClick() {
    gokupanel_visible_false(true);
    if (host_.program) host_.program->openHelp(505);
}

const PhotoinHost& TsyasintyouForm::zoomHost() {
    if (host_.photoin) return *host_.photoin;
    // Built once at first need and kept by the screen. Just the services and the program are
    // filled in; the other members keep their defaults.
    if (!ownZoomHost_) {
        ownZoomHost_ = std::make_unique<PhotoinHost>();
        ownZoomHost_->svc = host_.svc;
        ownZoomHost_->program = host_.program;
    }
    return *ownZoomHost_;
}

bool TsyasintyouForm::resolvePhoto(int n, QString& file) const {
    const tsdata* r = host_.work->st().photos.sdata(n);
    if (!r || host_.svc->blank(r->filename)) return false;
    // A resolver supplied with the cell context decides alone. The ledger lookup below must also
    // give a nonempty path to count as success.
    if (host_.cell.resolve) return host_.cell.resolve(r->filename, file);
    return get_gazoufilename(r->filename, file, host_.work->st(), *host_.svc) && !file.isEmpty();
}

void TsyasintyouForm::kakudaihyouji(int n) {
    drag_state().flagzoomview = true;
    // One zoom window at a time: one still open is reported and closed before movingForm is
    // assigned again.
    if (movingForm) {
        box(QStringLiteral("error #4984"));
        close_movingform();
    }
    // The width comes from the host when it supplies one, else from the settings, and is never
    // below 100.
    const int w = std::max(100, host_.zoomWidth ? host_.zoomWidth() : currentsettings.kakudaihyouji);
    QString file;
    if (!resolvePhoto(n, file)) {
        const tsdata* r = host_.work->st().photos.sdata(n);
        box(QStringLiteral("error #6921 ") + (r ? r->filename : QString()));
        // Undoes the flag set at the top, since no zoom window was opened.
        drag_state().flagzoomview = false;
        return;
    }
    movingForm = new TmovingForm(zoomHost(), nullptr);
    // Keeps the ratio 119 to 89: a width of 238 gives a height of 178.
    movingForm->setGeometry(10, 50, w, int(plat::delphi::round(w * 89.0 / 119.0)));
    movingForm->filenamee = file;
    movingForm->show();
}

void TsyasintyouForm::kakudaihyouji2(int n, int x, int y) {
    QString file;
    // Resolved before anything is changed, so a failure leaves the flag and an open window as they
    // are.
    if (!resolvePhoto(n, file)) {
        box(QStringLiteral("error #3221-2"));
        return;
    }
    drag_state().flagzoomview = true;
    movingform2_close();
    movingForm2 = new TmovingForm2(zoomHost(), nullptr);
    // The window starts off to the left of the screen origin; showw is given the real position and
    // sizes.
    movingForm2->move(-500, 0);
    movingForm2->closeRequest = [this] { movingform2_close(); };
    const int leftEdge = mapToGlobal(QPoint(0, 0)).x();
    const int sw = plat::screen_geometry().width();
    // Puts the pointer 100 pixels right of the picture, but no nearer than 100 to the screen's
    // right side: left edge 1600, width 300 and screen 1920 give min(2000, 1820) = 1820.
    QCursor::setPos(std::min(leftEdge + slot[1].vimagekit->width() + 100, sw - 100), QCursor::pos().y());
    movingForm2->showw(x, y, file, leftEdge, slot[1].vimagekit->width(), slot[1].vimagekit->size());
}

void TsyasintyouForm::movingform2_close() {
    if (!movingForm2) return;
    TmovingForm2* f = movingForm2;
    // The member is cleared first, so a nested call returns at once. Deletion is deferred because
    // the request can come from the window itself through closeRequest.
    movingForm2 = nullptr;
    f->hide();
    f->deleteLater();
}

}  // namespace t4
