// A work folder with a saved three-photo construction ledger, its index data and a settings
// file of its own; boxes and questions are captured, modal windows answered in turn.
#pragma once

#include "../delivery/deliveryfixture.h"
#include "fakeservices.h"
#include "common/paths.h"
#include "common/settings.h"
#include "deliveryui/creationcontext.h"
#include "entry/deliveryrecords.h"
#include "ledger/work.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "modalanswerer.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <map>

namespace deliveryuitest {

using testsupport::ModalAnswerer;

// Base of the dialog tests. A test changes the ledger, states, answers or ctx, opens a dialog on
// ctx and then reads what was captured in boxes, questions, guides, previewed and failures. The
// callbacks installed here capture this, so they are valid only while the fixture lives.
class CreationFixture : public ::testing::Test {
protected:
    // The environment variable and exefolder are put under tmp before setup_program_paths() runs,
    // so that it starts from the test's folders and not from the user's.
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (tmp.path() + "/share").toUtf8());
        t4::exefolder = tmp.path() + "/prog";
        dialogs.onPlain = [this](const QString& t) { boxes << t; };
        dialogs.onQuestion = [this](const QString& t, const QString&) {
            questions << t;
            // An empty list answers no, so a test that queues nothing takes the refusing branch. A
            // queued answer is used up by one question, and a second click on OK needs a new one.
            const bool yes = answers.isEmpty() ? false : answers.takeFirst();
            return yes ? t4::kAnswerYes : t4::kAnswerNo;
        };
        plat::setTopLevelSink([this](const QString& m) { failures << m; });
        t4::setup_program_paths();

        work = tmp.path() + "/現場/テッセル電子納品4データ";
        ledger.exefolder = deliverytest::shippedData();
        ledger.workfolder = work;
        ledger.mototyoufolder = work + "/成果元帳";
        ledger.seikafolder = work + "/電子成果";
        QDir().mkpath(ledger.mototyoufolder);
        QDir().mkpath(ledger.seikafolder);
        ledger.mototyoufilename = ledger.mototyoufolder + "/国道工事.moto";
        // The content is only a marker. What counts is the base name 国道工事, which the dialogs use
        // for the folder below 電子成果.
        testsupport::writeBytes(ledger.mototyoufilename, "old");
        records->indexc_data = std::make_unique<t4::tindexcdata>();
        records->indexc_data->edits = deliverytest::indexC().edits;

        ctx.work = &openWork;
        ctx.ledgerServices = &services;
        // States are looked up when the dialog asks, and a number absent from the map counts as
        // complete. A test therefore lists only the kinds that differ, before it opens the dialog.
        ctx.entry_state = [this](int b) {
            auto it = states.find(b);
            return it == states.end() ? t4::tentrystate::complete : it->second;
        };
        ctx.program = &programServices;
        programServices.guideShown = [this](int n, bool) { guides << n; };
        ctx.call_internetexploler = [this](const QString& f) { previewed << f; };
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        plat::setTopLevelSink(nullptr);
    }

    // Three photos filed under one work-type node.
    void addThreePhotos(int w = 64, int h = 48) {
        QDir().mkpath(tmp.path() + "/写真");
        t4::TreeNode* root = ledger.tree.addChild(nullptr, "工事");
        t4::TreeNode* kubun = ledger.tree.addChild(root, "施工状況写真");
        t4::TreeNode* kousyu = ledger.tree.addChild(kubun, "防護柵工");
        // ASSERT_TRUE leaves only this helper on failure; the calling test carries on without
        // photos.
        ASSERT_TRUE(ledger.photos.append_page());
        // Photos are numbered from 1, and satueibi rises with them: 39601, 39602, 39603.
        for (int i = 1; i <= 3; ++i) {
            t4::tsdata* d = ledger.photos.sdata(i);
            d->flagXML = true;
            d->filename = deliverytest::makeJpeg(tmp.path() + QStringLiteral("/写真/p%1.jpg").arg(i), w, h, i * 90);
            d->title = QStringLiteral("設置状況%1").arg(i);
            d->daibunrui = "工事";
            d->kubun = "施工状況写真";
            d->satueibi = 39600 + i;
            d->kousyuno = ledger.tree.absoluteIndex(kousyu);
        }
    }

    // The parent of the Disk1 folder, not Disk1 itself: the target field shows this path with
    // "/Disk1" added.
    QString hozonbasyo() const { return ledger.seikafolder + "/国道工事"; }

    testsupport::CallbackDialogs dialogs;
    // Takes dialogs by reference, so dialogs has to be declared first.
    testsupport::FakeServices programServices{dialogs};
    testsupport::TempDir tmp;
    QByteArray oldXdg_;
    QString work;
    t4::Work openWork;
    // Refers into openWork, as records does, so both must stay declared after it.
    t4::LedgerState& ledger = openWork.st();
    t4::LedgerServices services;
    t4::tdeliveryrecords* records = &openWork.records();
    t4::tdeliveryui_context ctx;
    std::map<int, t4::tentrystate> states;
    QStringList boxes, questions, failures;
    QList<bool> answers;  // answers to the yes/no questions, in turn (default no)
    QList<int> guides;
    QStringList previewed;
};

template <class T>
T* child(QWidget* w, const char* name) {
    // The lookup goes by object name. A miss is reported with EXPECT, since ASSERT cannot be used
    // in a function that returns a value, and the null pointer still goes back to the caller.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void click(QWidget* w, const char* name) { ModalAnswerer::click(w, QString::fromLatin1(name)); }

}  // namespace deliveryuitest
