// A work delivered, saved, opened again in a fresh process and in a fresh window and delivered
// again gives the same files: what the creation writes comes from the open work as its ledger holds it, not from what
// a screen happened to unpack.
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "deliveryui/creationcontext.h"
#include "deliveryui/creationdialogs.h"
#include "entry/editscodec.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "inputassist/rulesfile.h"
#include "ledger/entrydelivery.h"
#include "modalanswerer.h"
#include "photoworkfixture.h"
#include "platform/cp932.h"
#include "recordedreport.h"
#include "waitfor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <map>

namespace {

using testsupport::ModalAnswerer;
using Files = std::map<QString, QByteArray>;

// Fields 1..n as the screens store them; unnamed fields are empty.
QString fields(int n, const std::map<int, QString>& values) {
    QString out;
    for (int k = 1; k <= n; ++k) {
        const auto it = values.find(k);
        out += (it == values.end() ? QString() : it->second) + kEditsFieldSep;
    }
    return out;
}
QString item(const QString& v) { return v + kEditsItemSep; }

using testsupport::waitFor;

// The second run of a work, in a process of its own: the first run's folder, its saved ledger,
// whether it is a design work, and where the XML files delivered again go.
constexpr char kFreshRun[] = "TESSEL_FRESH_RUN";
constexpr char kFreshLedger[] = "TESSEL_FRESH_LEDGER";
constexpr char kFreshDesign[] = "TESSEL_FRESH_DESIGN";
constexpr char kFreshOut[] = "TESSEL_FRESH_OUT";

class ReopenedDelivery : public PhotoWorkFixture {
protected:
    // The program folder also holds the shipped DTD and stylesheet folders.
    void SetUp() override {
        PhotoWorkFixture::SetUp();
        const QString data = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
        for (const QString& folder : {QStringLiteral("電子成果関係"), QStringLiteral("電子成果関係(農地)"),
                                      QStringLiteral("電子成果関係(電通)"), QStringLiteral("スタイルシート")}) {
            QDirIterator it(data + u'/' + folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                const QString to = prog_ + u'/' + QDir(data).relativeFilePath(from);
                QDir().mkpath(QFileInfo(to).path());
                QFile::copy(from, to);
            }
        }
    }
    // A wired window with a new work of the start dialog's guideline `guideline`.
    std::unique_ptr<TmainForm> newWorkOf(const QString& name, int guideline) {
        auto w = newWork(name, guideline);
        read_siyoujyouken(w->dialogs);  // as the window's first showing does
        ignoreReports(*w);
        return w;
    }
    // Input-error reports of the screens are not looked at here.
    void ignoreReports(TmainForm& w) {
        auto ignoring = std::make_unique<testsupport::RecordedReport>();
        ignoring->ignore = true;
        shipped_.push_back(std::exchange(w.inputErrors, std::move(ignoring)));
        w.entryHost.report = w.inputErrors.get();
    }
    static tdeliveryrecords& records(TmainForm& w) {
        tdeliveryrecords* r = entry_records(w.work.st().delivery.get());
        EXPECT_NE(r, nullptr);
        return *r;
    }

    // The index screen's sample data, a second point on the first route and a second route with a
    // point and a marker of its own, stored with OK.
    template <class Form, class S>
    static void fillIndex(Form* f) {
        f->sampledatainputPanelClick();
        auto values = [f](int first, int span) {
            QStringList v;
            for (int k = 0; k < span; ++k) v << f->edits[first + k]->text();
            return v;
        };
        auto put = [f](int first, const QStringList& v) {
            for (int k = 0; k < v.size(); ++k) f->edits[first + k]->setText(v[k]);
        };
        QStringList route = values(S::route, S::routevalues);
        const QStringList point = values(S::point, 4);
        const QStringList marker = values(S::marker, 4);
        ASSERT_FALSE(point.join(QString()).isEmpty());
        if (route.join(QString()).isEmpty() && !S::memo) {  // a sample without a route of its own
            route = {QStringLiteral("奥村井筋"), QStringLiteral("1"), QStringLiteral("8606040001"), QStringLiteral("10")};
            put(S::route, route);
        }
        ASSERT_FALSE(route.join(QString()).isEmpty());

        QStringList point2 = point;
        point2[0] = QStringLiteral("0016");
        f->groupAdd(tentrygroup::point);
        put(S::point, point2);

        QStringList route2 = route;
        const int name = S::memo ? 1 : 0;  // the design screen's routes start with their code
        route2[name] = route[name] + QStringLiteral("支線");
        f->groupAdd(tentrygroup::route);
        put(S::route, route2);
        QStringList point3 = point;
        point3[0] = QStringLiteral("0020");
        put(S::point, point3);
        QStringList marker2 = marker;
        marker2[0] = QStringLiteral("032");
        put(S::marker, marker2);
        f->okPanelClick();
        if (f->isVisible()) {
            ADD_FAILURE() << "the index screen stayed open";
            f->done(QDialog::Rejected);
        }
    }
    void fillIndexThroughTheScreen(TmainForm& w, bool design) {
        bool filled = false;
        ModalAnswerer a({[&](QWidget* wdg) {
            if (design) {
                auto* f = qobject_cast<Txml_indexdForm*>(wdg);
                ASSERT_NE(f, nullptr) << wdg->metaObject()->className();
                fillIndex<Txml_indexdForm, indexd_spec>(f);
            } else {
                auto* f = qobject_cast<Txml_indexcForm*>(wdg);
                ASSERT_NE(f, nullptr) << wdg->metaObject()->className();
                fillIndex<Txml_indexcForm, indexc_spec>(f);
            }
            filled = true;
        }});
        (design ? w.gbtn1 : w.cbtn1)->click();
        EXPECT_TRUE(filled);
        EXPECT_EQ(a.unexpected, 0) << a.seen.back().toStdString();
    }

    QString source(const QString& name, char fill) {
        const QString p = tmp_.path() + QStringLiteral("/資料/") + name;
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(testsupport::writeBytes(p, QByteArray(64, fill))) << p.toStdString();
        return p;
    }
    static QString drawingEdits(const QString& title, const QString& kind) {
        return fields(26, {{1, title}, {2, kind}, {3, QStringLiteral("0")}, {4, QStringLiteral("PL")}, {5, QStringLiteral("001")},
                           {6, QStringLiteral("Z")}, {7, QStringLiteral("○○建設コンサルタント株式会社")},
                           {8, QStringLiteral("○○CADVer1.0")}, {9, QStringLiteral("1:10000")}, {10, QStringLiteral("1")},
                           {11, QStringLiteral("001")}, {16, item(QStringLiteral("1383730"))}, {17, item(QStringLiteral("0353500"))},
                           {26, QStringLiteral("3.0")}}) +
               kEditsFileListMark + QStringLiteral("0") + kEditsFieldSep;
    }
    void addDrawing(tdeliveryrecords& r, int mode, const QString& file, const QString& title, const QString& kind) {
        const int saved = r.drawing_list_mode;
        r.drawing_list_mode = mode;
        r.set_drawingdata(r.get_drawingdatasuu() + 1, source(file, 'd'), drawingEdits(title, kind));
        r.drawing_list_mode = saved;
        r.drawing_commoninfo[mode] = QStringLiteral("001");
    }
    // The documents and drawings of the work's kind, as their screens store them.
    void addDocuments(TmainForm& w) {
        tdeliveryrecords& r = records(w);
        if (w.work.st().worktype % 2 == 0) {
            auto d = std::make_unique<treportdata>();
            d->reportname = QStringLiteral("報告書");
            d->order = 1;
            d->reportsubdata.resize(1);
            d->reportsubdata[0].filename = source(QStringLiteral("報告.pdf"), 'r');
            d->edits = fields(9, {{1, QStringLiteral("報告書本文")}, {2, QStringLiteral("第1章")}, {3, QStringLiteral("Acrobat")},
                                  {4, QStringLiteral("報告書")}, {5, QStringLiteral("本報告書")},
                                  {6, item(QStringLiteral("報告書"))}, {7, item(QStringLiteral("Acrobat"))}});
            r.report_list.push_back(std::move(d));
            addDrawing(r, kDrawingList, QStringLiteral("平面図.p21"), QStringLiteral("平面図"), QStringLiteral("D"));
            w.setgbtn(0);
            return;
        }
        auto meet = std::make_unique<tmeetdata>();
        meet->meetname = QStringLiteral("第1回協議");
        meet->order = 1;
        meet->meetsubdata.resize(1);
        meet->meetsubdata[0].filename = source(QStringLiteral("協議.pdf"), 'm');
        meet->edits = fields(18, {{4, QStringLiteral("協議")}, {11, QStringLiteral("監督員")}, {12, item(QStringLiteral("協議書"))},
                                  {13, item(QStringLiteral("Word"))}, {14, item(QStringLiteral("本文"))},
                                  {15, QStringLiteral("現場代理人")}, {16, QStringLiteral("2019/03/26")},
                                  {17, QStringLiteral("2019/03/27")}, {18, QStringLiteral("0#")}});
        r.meet_list.push_back(std::move(meet));
        auto plan = std::make_unique<tplandata>();
        plan->planname = QStringLiteral("施工計画書");
        plan->order = 1;
        plan->plansubdata.resize(1);
        plan->plansubdata[0].filename = source(QStringLiteral("計画.doc"), 'p');
        plan->edits = fields(8, {{6, item(QStringLiteral("計画書"))}, {7, item(QStringLiteral("Word 2016"))}, {8, item(QStringLiteral("本文"))}});
        r.plan_list.push_back(std::move(plan));
        auto othrs = std::make_unique<tothrsdata>();
        othrs->othrsname = QStringLiteral("基準");
        othrs->order = 1;
        othrs->subfoldername = QStringLiteral("ORG001");
        othrs->othrssubdata.resize(1);
        othrs->othrssubdata[0].filename = source(QStringLiteral("基準.pdf"), 'k');
        othrs->edits = fields(7, {{1, item(QStringLiteral("基準.pdf"))}, {3, item(QStringLiteral("Acrobat"))}, {4, item(QStringLiteral("資料"))}});
        r.othrs_list.push_back(std::move(othrs));
        r.othrs_subfoldernames = {QStringLiteral("基準書")};
        if (w.work.st().worktype == 3) {
            auto f = std::make_unique<tfcltdata>();
            f->fcltname = QStringLiteral("設備");
            f->order = 1;
            f->fcltsubdata.resize(1);
            f->fcltsubdata[0].filename = source(QStringLiteral("設備.pdf"), 'f');
            f->edits = fields(8, {});
            r.fclt_list.push_back(std::move(f));
        }
        addDrawing(r, kDrawingsList, QStringLiteral("発注図.p21"), QStringLiteral("発注平面図"), QStringLiteral("C"));
        addDrawing(r, kDrawingfList, QStringLiteral("完成図.p21"), QStringLiteral("完成平面図"), QStringLiteral("C"));
        w.setcbtn(0);
    }

    // 電子成果作成 of the window with every kind but the photos; the XML files of Disk1 by path.
    Files deliver(TmainForm& w, bool design) {
        ModalAnswerer a({[](QWidget* wdg) {
                             auto* d = qobject_cast<TxmlsakuseiDlgBase*>(wdg);
                             ASSERT_NE(d, nullptr) << wdg->metaObject()->className();
                             ASSERT_TRUE(waitFor([d] { return !d->flagshowing; }, 5000));
                             for (const auto& k : d->kinds())
                                 if (!k.box->isHidden()) (k.fileName == QStringLiteral("PHOTO.XML") ? k.no : k.yes)->setChecked(true);
                             d->viewerCheckBox->setChecked(false);
                             d->autorunCheckBox->setChecked(false);
                             d->stylesheetCheckBox->setChecked(false);
                             d->OKBtn->click();
                         },
                         [](QWidget* wdg) { ModalAnswerer::click(wdg, QStringLiteral("閉じる")); }});
        // Every question of the run is answered yes: an incomplete kind is delivered all the same
        // and the earlier delivery is replaced.
        answers_ = std::deque<int>(8, kResultYes);
        questions_.clear();
        QStringList failures;
        plat::setTopLevelSink([&failures](const QString& m) { failures << m; });
        w.createDelivery(design);
        plat::setTopLevelSink(nullptr);
        answers_.clear();
        EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
        EXPECT_EQ(a.unexpected, 0) << questions_.join("|").toStdString() << plain_.join("|").toStdString();
        EXPECT_GE(a.seen.size(), 2u);
        if (a.seen.size() >= 2) {
            EXPECT_TRUE(a.seen[1].startsWith(QStringLiteral("下記のフォルダにDisk1"))) << a.seen[1].toStdString();
        }
        Files out;
        const QString disk1 = w.work.st().deliveryfolder + QStringLiteral("/Disk1");
        QDirIterator it(disk1, {QStringLiteral("*.XML")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            out[QDir(disk1).relativeFilePath(f)] = testsupport::readBytes(f);
        }
        return out;
    }

    // A fresh process (this test program again) opens the saved ledger and delivers it: the same
    // XML files as `first`.
    void expectTheSameInAFreshProcess(const Files& first, const QString& ledger, bool design, const QString& name) {
        const QString out = tmp_.path() + QStringLiteral("/fresh/") + name;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFreshRun), tmp_.path());
        env.insert(QString::fromLatin1(kFreshLedger), ledger);
        env.insert(QString::fromLatin1(kFreshDesign), design ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QString::fromLatin1(kFreshOut), out);
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=ReopenedDelivery.OpensAndDeliversInAFreshProcess")});
        ASSERT_TRUE(second.waitForFinished(180000));
        const QByteArray said = second.readAll();
        ASSERT_EQ(second.exitCode(), 0) << said.toStdString();
        ASSERT_TRUE(said.contains("[       OK ] ReopenedDelivery.OpensAndDeliversInAFreshProcess")) << said.toStdString();
        Files fresh;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            fresh[QDir(out).relativeFilePath(f)] = testsupport::readBytes(f);
        }
        EXPECT_EQ(fresh.size(), first.size());
        for (const auto& [file, bytes] : first) {
            const auto found = fresh.find(file);
            ASSERT_NE(found, fresh.end()) << file.toStdString();
            EXPECT_EQ(plat::fromCp932(found->second).toStdString(), plat::fromCp932(bytes).toStdString()) << file.toStdString();
        }
    }

    std::vector<std::unique_ptr<InputErrorReport>> shipped_;
};

struct Kind {
    int guideline;
    int worktype;
    const char* name;
    QStringList xml;  // files that must be among those delivered
};

TEST_F(ReopenedDelivery, EveryKindDeliversTheSameFilesAfterItIsOpenedAgain) {
    const Kind kinds[] = {
        {1, 1, "工事", {"INDEX_C.XML", "MEET/MEET.XML", "PLAN/PLAN.XML", "OTHRS/OTHRS.XML", "DRAWINGS/DRAWINGS.XML", "DRAWINGF/DRAWINGF.XML"}},
        {0, 0, "業務", {"INDEX_D.XML", "REPORT/REPORT.XML", "DRAWING/DRAWING.XML"}},
        {3, 3, "電通工事", {"INDEX_EC.XML", "FACILITY/FACILITY.XML", "MEET/MEET.XML"}},
        {2, 2, "電通業務", {"INDEX_ED.XML", "REPORT/REPORT.XML"}},
        {9, 9, "農業工事", {"INDEX_C.XML", "OTHRS/OTHRS.XML"}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromUtf8(k.name);
        Files first;
        QString ledger;
        bool design = false;
        {
            auto w = newWorkOf(name, k.guideline);
            ASSERT_EQ(w->work.st().worktype, k.worktype);
            design = k.worktype % 2 == 0;
            fillIndexThroughTheScreen(*w, design);
            addDocuments(*w);
            saveAs(*w, name);
            ledger = w->work.st().mototyoufilename;
            first = deliver(*w, design);
            answers_ = {kResultNo};
            w->close();
        }
        for (const QString& f : k.xml) EXPECT_TRUE(first.count(f)) << f.toStdString();
        ASSERT_FALSE(first.empty());
        // The routes with their points and markers and the bounds reach the first delivery.
        const QString indexText = plat::fromCp932(first[k.xml[0]]);
        EXPECT_GE(indexText.count(QStringLiteral("<水系-路線情報>")), 1) << indexText.toStdString();
        EXPECT_GE(indexText.count(QStringLiteral("<測点情報>")), 2) << indexText.toStdString();
        EXPECT_TRUE(indexText.contains(QStringLiteral("支線</対象水系路線名>"))) << indexText.toStdString();
        EXPECT_TRUE(indexText.contains(QStringLiteral("<西側境界座標経度>1383730</西側境界座標経度>")));

        // A fresh process (this test program again) opens the saved work and delivers it.
        expectTheSameInAFreshProcess(first, ledger, design, name);

        // Nothing of the first run is left in memory: a new window with a work of its own opens
        // the saved work.
        auto w = std::make_unique<Window>(*this);
        wire_main_program(*w);
        ASSERT_TRUE(w->FormCreate());
        w->show();
        ignoreReports(*w);
        ASSERT_TRUE(w->mototyouopenn(ledger));
        const Files again = deliver(*w, design);
        EXPECT_EQ(again.size(), first.size());
        for (const auto& [file, bytes] : first) {
            const auto it = again.find(file);
            ASSERT_NE(it, again.end()) << file.toStdString();
            EXPECT_EQ(plat::fromCp932(it->second).toStdString(), plat::fromCp932(bytes).toStdString()) << file.toStdString();
        }
        answers_ = {kResultNo};
        w->close();
    }
}

// Route 0101 stored with 入力完了 and saved; the index screen opened again, 0202 typed, a route
// added and 0303 typed into it, closed with Esc. The delivery says the stored route alone and passes its
// DTD, and the ledger saved afterwards delivers the same in a fresh process.
TEST_F(ReopenedDelivery, AnIndexScreenClosedWithoutItsOkIsNotDelivered) {
    const QString name = QStringLiteral("工事Ａ");
    auto w = newWorkOf(name, 1);
    const auto indexScreen = [&](const std::function<void(Txml_indexcForm*)>& act) {
        bool seen = false;
        ModalAnswerer a({[&](QWidget* wdg) {
            auto* f = qobject_cast<Txml_indexcForm*>(wdg);
            ASSERT_NE(f, nullptr) << wdg->metaObject()->className();
            act(f);
            if (f->isVisible()) {
                ADD_FAILURE() << "the index screen stayed open";
                f->done(QDialog::Rejected);
            }
            seen = true;
        }});
        w->cbtn1->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(a.unexpected, 0);
    };
    QString stored;
    indexScreen([&](Txml_indexcForm* f) {
        f->sampledatainputPanelClick();
        f->edits[33]->setText(QStringLiteral("0101"));  // a value the rules take
        stored = f->edits[33]->text();
        f->okPanelClick();
    });
    ASSERT_FALSE(stored.isEmpty());
    addDocuments(*w);
    saveAs(*w, name);
    const QString ledger = w->work.st().mototyoufilename;
    indexScreen([&](Txml_indexcForm* f) {
        f->edits[33]->setText(QStringLiteral("0202"));
        f->groupAdd(tentrygroup::route);
        EXPECT_EQ(f->tabcontrols[int(tentrygroup::route)]->count(), 2) << infos_.join("|").toStdString();
        f->edits[33]->setText(QStringLiteral("0303"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f, &esc);
    });

    const Files first = deliver(*w, false);
    ASSERT_TRUE(first.count(QStringLiteral("INDEX_C.XML")));
    const QString index = plat::fromCp932(first.at(QStringLiteral("INDEX_C.XML")));
    EXPECT_EQ(index.count(QStringLiteral("<水系-路線情報>")), 1) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("<対象水系路線名>") + stored + QStringLiteral("</対象水系路線名>"))) << index.toStdString();
    EXPECT_FALSE(index.contains(QStringLiteral("<対象水系路線名>0202")) || index.contains(QStringLiteral("<対象水系路線名>0303")))
        << index.toStdString();
    QProcess lint;
    lint.setWorkingDirectory(w->work.st().deliveryfolder + QStringLiteral("/Disk1"));
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), QStringLiteral("INDE_C04.DTD"),
                                           QStringLiteral("INDEX_C.XML")});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // Saved again after the screen was left, the ledger delivers the same in a fresh process.
    answers_ = {kResultYes};  // the ledger is replaced
    w->mototyousavebtnCClick();
    answers_ = {kResultNo};
    w->close();  // its lock goes with it
    expectTheSameInAFreshProcess(first, ledger, false, name);
}

// The second half of the check above, run by it in a new process on the first run's folders:
// the program starts, opens the saved ledger and delivers; the XML files go to the folder given.
TEST_F(ReopenedDelivery, OpensAndDeliversInAFreshProcess) {
    const QString run = qEnvironmentVariable(kFreshRun);
    if (run.isEmpty()) GTEST_SKIP() << "run by EveryKindDeliversTheSameFilesAfterItIsOpenedAgain";
    qputenv("XDG_DATA_HOME", (run + QStringLiteral("/share")).toUtf8());
    prog_ = run + QStringLiteral("/prog");
    t4::exefolder = prog_;
    t4::setup_program_paths();
    t4::datafolder = t4::userdatafolder;
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    read_siyoujyouken(w->dialogs);  // as the window's first showing does
    ignoreReports(*w);
    ASSERT_TRUE(w->mototyouopenn(qEnvironmentVariable(kFreshLedger)));
    const Files again = deliver(*w, qEnvironmentVariable(kFreshDesign) == QStringLiteral("1"));
    ASSERT_FALSE(again.empty());
    const QString out = qEnvironmentVariable(kFreshOut);
    for (const auto& [file, bytes] : again) {
        const QString to = out + u'/' + file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(testsupport::writeBytes(to, bytes)) << to.toStdString();
    }
    answers_ = {kResultNo};
    w->close();
}

// The creation takes the open work's records, also once a ledger has been opened.
TEST_F(ReopenedDelivery, TheCreationIsHandedTheOpenWorksRecords) {
    auto w = newWorkOf(QStringLiteral("工事R"), 1);
    tdeliveryrecords* open = entry_records(w->work.st().delivery.get());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(w->creationContext(false).records(), open);
    saveAs(*w, QStringLiteral("R"));
    const QString path = w->work.st().mototyoufilename;
    ASSERT_TRUE(w->mototyouopenn(path));
    EXPECT_EQ(w->creationContext(true).records(), entry_records(w->work.st().delivery.get()));
    EXPECT_NE(w->creationContext(true).records(), nullptr);
    answers_ = {kResultNo};
    w->close();
}

}  // namespace
