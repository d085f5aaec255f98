// A wired main window on a fresh data location with the shipped template trees, a new
// construction work made through the start dialog, and small generated photos.
#pragma once

#include "mainwindow/gamenstyle.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/mainform.h"
#include "inputassist/validation.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/wiring.h"
#include "entry/deliveryrecords.h"
#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"
#include "mainwindowfixture.h"
#include "photoin/photolist.h"
#include "testjpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <memory>

using namespace t4;

class PhotoWorkFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        const QString data = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
        testsupport::writeBytes(prog_ + QStringLiteral("/語句マスターoriginal.txt"),
                                testsupport::readBytes(data + QStringLiteral("/語句マスターoriginal.txt")));
        QDir().mkpath(prog_ + QStringLiteral("/テンプレートツリー"));
        for (const QString& f : QDir(data + QStringLiteral("/テンプレートツリー")).entryList(QDir::Files))
            QFile::copy(data + QStringLiteral("/テンプレートツリー/") + f, prog_ + QStringLiteral("/テンプレートツリー/") + f);
        testjpeg::write(prog_ + QStringLiteral("/blank.jpg"), 8, 8);
    }
    // The shipped rules (whose required fields the screens mark) in the program and data folders.
    void installShippedRules() {
        const QString rules = QStringLiteral("/使用条件original.txt");
        for (const QString& to : {prog_ + rules, prog_ + QStringLiteral("/使用条件.txt"), t4::userdatafolder + QStringLiteral("/使用条件.txt")}) {
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + rules, to);
        }
    }
    // The shipped guide file in the program folder.
    void installShippedGuides() {
        QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4/_zguidestring.txt"),
                    prog_ + QStringLiteral("/_zguidestring.txt"));
    }
    void TearDown() override {
        for (auto& st : gamenstyle_table) st.reset();
        rules_changed = false;
        MainWindowFixture::TearDown();
    }

    // A wired main window with a new work under place `name`, of the start dialog's guideline
    // `guideline` (1: construction).
    std::unique_ptr<TmainForm> newWork(const QString& name, int guideline = 1) {
        auto w = std::make_unique<Window>(*this);
        wire_main_program(*w);
        EXPECT_TRUE(w->FormCreate());
        w->show();
        const QString where = place(name);
        ModalScript s;
        s.then<TstartDlg>([guideline](TstartDlg* d) {
             d->RadioButton3MouseDown();
             d->selectGuideline(guideline);
             d->nextButton->click();
         })
            .then<ThozonbasyoDlg>([where](ThozonbasyoDlg* d) {
                d->hozonbasyoEdit->setText(where);
                d->OKBtn->click();
            });
        s.start();
        EXPECT_TRUE(w->start_syori());
        EXPECT_TRUE(s.done());
        return w;
    }
    void saveAs(TmainForm& w, const QString& name) {
        dialogs_.saveAs = [name](const QString& folder) {
            return folder + u'/' + name;
        };
        w.mototyousavebtnCClick();
    }
    QString jpeg(const QString& name, QColor c = Qt::darkGreen) {
        const QString p = tmp_.path() + QStringLiteral("/photos/") + name;
        testjpeg::write(p, 64, 48, {}, false, c);
        return p;
    }
    static bool shown(const TmainForm& w, int k) { return w.subwindowtable[k] && w.subwindowtable[k]->isVisible(); }
};
