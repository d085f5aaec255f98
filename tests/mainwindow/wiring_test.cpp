// tessel4 wired as its main() wires it: every hook and plug-in point is filled once the work is
// open, and undoing the wiring leaves none pointing at the window.
#include "commonui/makatibutton.h"
#include "entryscreens/indexcform.h"
#include "photoworkfixture.h"

#include <QDialog>

namespace {

class MainWiring : public PhotoWorkFixture {};

}  // namespace

TEST_F(MainWiring, EveryHookIsSetAfterStartUpAndEmptiedAfterUnwiring) {
    {
        auto w = newWork(QStringLiteral("工事W"));
        EXPECT_EQ(missing_main_wiring(), QStringList()) << missing_main_wiring().join(u' ').toStdString();
        answers_ = {kResultNo};
        w->close();
    }
    unwire_main_program();
    const QStringList left = missing_main_wiring();
    EXPECT_TRUE(left.contains(QStringLiteral("p.flageditt")));
    EXPECT_TRUE(left.contains(QStringLiteral("input_error_report_viewer()")));
    EXPECT_TRUE(left.contains(QStringLiteral("mh.rebuildPhotoBlock")));
    EXPECT_TRUE(left.contains(QStringLiteral("e.dialogs")));
    EXPECT_TRUE(left.contains(QStringLiteral("fs.drawing_attachments")));
}

// The entry screens' host as the shipped wiring fills it reaches this window and its boxes.
TEST_F(MainWiring, EntryHostServesTheEntryScreensFromTheWindow) {
    auto w = newWork(QStringLiteral("工事E"));
    const EntryHost& h = w->entryHost;
    EXPECT_EQ(h.dialogs, &main_dialogs());
    w->ledger->worktype = 3;
    EXPECT_EQ(h.workType(), 3);
    h.pause(true);
    EXPECT_TRUE(w->subformflag);
    h.pause(false);
    EXPECT_FALSE(w->subformflag);

    h.info(QStringLiteral("情報の箱"));
    h.plain(QStringLiteral("error #1224"));
    EXPECT_TRUE(infos_.contains(QStringLiteral("情報の箱")));
    EXPECT_TRUE(plain_.contains(QStringLiteral("error #1224")));
    answers_ = {1, 2};  // OK, then キャンセル
    EXPECT_TRUE(h.askOkCancel(QStringLiteral("OKで続けます")));
    EXPECT_FALSE(h.askOkCancel(QStringLiteral("OKで続けます")));

    int ran = 0;
    w->execDialog = [&](QDialog*) {
        ++ran;
        return int(QDialog::Accepted);
    };
    QDialog d;
    EXPECT_EQ(h.exec(&d), int(QDialog::Accepted));
    EXPECT_EQ(ran, 1);

    // The drawings' SAF and raster window; cancelled, the list stays.
    QString shown;
    w->execDialog = [&](QDialog* dlg) {
        shown = QString::fromLatin1(dlg->metaObject()->className());
        return int(QDialog::Rejected);
    };
    QStringList files{QStringLiteral("/zu/a.saf")};
    EXPECT_FALSE(w->fileSelectHost.drawing_attachments(w.get(), files, QStringLiteral("3.0")));
    EXPECT_EQ(shown, QStringLiteral("t4::Tsource3Form"));
    EXPECT_EQ(files, QStringList{QStringLiteral("/zu/a.saf")});
    w->execDialog = nullptr;
    answers_ = {kResultNo};
    w->close();
}

// A change on an index screen marks the work modified while the screen is still open.
TEST_F(MainWiring, IndexScreenChangesMarkTheWorkAtOnce) {
    auto w = newWork(QStringLiteral("工事F"));
    w->cpanel_show();
    bool marked = false;
    ModalScript s;
    s.then<Txml_indexcForm>([&](Txml_indexcForm* f) {
        w->clock.flagedit = false;
        f->save_data();
        marked = w->clock.flagedit;
        static_cast<QDialog*>(f)->reject();
    });
    s.start();
    w->cbtn1->click();
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(marked);
    answers_ = {kResultNo};
    w->close();
}
