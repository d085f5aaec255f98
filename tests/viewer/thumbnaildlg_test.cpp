// The two thumbnail-sheet dialogs driven as a user would: settings shown and stored, refusals
// that show the dialog again, template registration into the template folder.
#include "common/settings.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/thumbnaildlg.h"
#include "viewer/viewersettings.h"
#include "views/templatepage.h"
#include "views/viewmenu.h"
#include "views/xmlframe.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QFile>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace viewer;
using testsupport::ModalAnswerer;

namespace {

// Gives each test its own folders, settings and delivery. Google Test builds a new fixture object
// for every test, so the photo list, the page engine and the collected messages start empty.
class ThumbDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        // The variable has to change before the folders are looked up again, otherwise the
        // settings would still be those of the shared folder.
        qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
        get_data_folders();
        settings_file_path();
        // Entry 5 holds the items the photo dialog starts with. Its four names, each closed by #,
        // are the four rows expected in the dialog's right-hand list.
        startup().displayitemstrings[5] = QStringLiteral("写真ファイル名#写真タイトル#工種・種別・細別#撮影箇所#");
        dialogs_.onInformation = [this](const QString& t) { shown_ << t; };
        d_.programfolder = tmp_.file(QStringLiteral("prog"));
        d_.deliveryfolder = tmp_.file(QStringLiteral("disk1"));
        d_.xmlindexcfunc.koujimeisyou = QStringLiteral("○○川護岸工事");
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", oldXdg_);
        // Back to the shared folders: the temporary ones go with the test.
        get_data_folders();
        settings_file_path();
    }
    // Adds photos to the list and writes a small real JPEG for each, named with seven digits. With
    // rep above 0 each rep-th photo is a representative one: 40 photos with rep 20 mark numbers 20
    // and 40. With rep 0 none is marked, and the test for rep > 0 comes first to avoid a division
    // by zero.
    void addPhotos(int count, int rep) {
        for (int i = 1; i <= count; ++i) {
            tsdata p;
            p.syasinfilemei = QStringLiteral("P%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
            p.daihyousyasin = rep > 0 && i % rep == 0 ? QStringLiteral("1") : QStringLiteral("0");
            testjpeg::write(d_.deliveryfolder + QStringLiteral("/photo/pic/") + p.syasinfilemei, 40, 30);
            d_.xmlphotofunc.xmlsdata.push_back(p);
        }
    }
    testsupport::TempDir tmp_;
    QByteArray oldXdg_;
    testsupport::CallbackDialogs dialogs_;
    QStringList shown_;
    deliverystate d_;
    pe::Engine engine_;
};

// A dialog shown again after a refused OK is the same window: let the answerer take it again.
void showAgain(QWidget* w) { w->setProperty("testsupport_answered", false); }

template <class T>
T* child(QWidget* w, const char* name) {
    // Gives null when no child has that name and type. The callers use the result directly, so the
    // names must match the dialogs' object names exactly.
    return w->findChild<T*>(QLatin1String(name));
}

}  // namespace

TEST_F(ThumbDialogTest, StoredSettingsAreShownAndARefusalShowsTheDialogAgain) {
    write_setting(QStringLiteral("サムネール"), QStringLiteral("用紙"), QStringLiteral("A3"));
    write_setting(QStringLiteral("サムネール"), QStringLiteral("縦横"), QStringLiteral("横"));
    // Stored with leading blanks on purpose: the edit field must show the trimmed number.
    write_setting(QStringLiteral("サムネール"), QStringLiteral("左余白"), QStringLiteral("   20.0"));
    addPhotos(31, 0);
    std::vector<QString> paperSeen;
    ModalAnswerer answers({
        [&](QWidget* w) {
            paperSeen.push_back(child<QComboBox>(w, "yousisizeComboBox")->currentText() +
                                child<QComboBox>(w, "tateyokoComboBox")->currentText());
            EXPECT_EQ(child<QLineEdit>(w, "leftEdit")->text(), QStringLiteral("20.0"));
            EXPECT_EQ(child<ChosenItemsList>(w, "ListBox2")->items().size(), 4);
            // The second character is the letter O, not a zero, so the margin is not a number and
            // OK must be refused.
            child<QLineEdit>(w, "upperEdit")->setText(QStringLiteral("1O"));
            ModalAnswerer::click(w, QStringLiteral("OKBtn"));
            // Comes after the click, when the refusal has left the window open. Clearing the mark
            // lets the same window reach the second handler.
            showAgain(w);
        },
        [&](QWidget* w) {
            child<QLineEdit>(w, "upperEdit")->setText(QStringLiteral("10"));
            child<QComboBox>(w, "yousisizeComboBox")->setCurrentText(QStringLiteral("A4"));
            child<QComboBox>(w, "tateyokoComboBox")->setCurrentText(QStringLiteral("縦"));
            ModalAnswerer::click(w, QStringLiteral("OKBtn"));
        },
    });
    ASSERT_TRUE(run_photo_thumbnail_dialog(d_, engine_, nullptr));
    EXPECT_EQ(answers.unexpected, 0);
    // The first handler alone records the paper, so this shows that the dialog opened with the
    // stored size and direction.
    EXPECT_EQ(paperSeen, std::vector<QString>{QStringLiteral("A3横")});
    EXPECT_EQ(shown_, QStringList{QStringLiteral("余白入力ミス。半角実数でない所があります。")});
    // At 15 photos a sheet, 31 photos make 15 + 15 + 1, so three sheets. The third one carries its
    // own number and the total.
    EXPECT_EQ(engine_.store.pagecount, 3);
    EXPECT_EQ(moji_at(engine_.store, 3, 9, 1)->text, QStringLiteral("3/3"));
    // The accepted OK stores the corrected values. The margin typed as 10 is written with one
    // decimal, while the gap is stored without any.
    EXPECT_EQ(read_setting(QStringLiteral("サムネール"), QStringLiteral("上余白"), QString()), QStringLiteral("10.0"));
    EXPECT_EQ(read_setting(QStringLiteral("サムネール"), QStringLiteral("間隔x"), QString()), QStringLiteral("10"));
    EXPECT_EQ(read_setting(QStringLiteral("サムネール"), QStringLiteral("用紙"), QString()), QStringLiteral("A4"));
}

// Missing photos are named, their cells left empty and the sheets built; the view menu is told
// to come back once they are shown.
TEST_F(ThumbDialogTest, MissingPhotosAreNamedAndTheSheetsBuiltForTheViewMenu) {
    addPhotos(20, 0);
    // The files go but their list entries stay, which is what makes a photo missing. Numbers 4 and
    // 19 are far apart, so the check reaches beyond the first loss.
    QFile::remove(d_.deliveryfolder + QStringLiteral("/photo/pic/P0000004.JPG"));
    QFile::remove(d_.deliveryfolder + QStringLiteral("/photo/pic/P0000019.JPG"));
    bool missing = false;
    {
        ModalAnswerer answers({[&](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("OKBtn")); }});
        EXPECT_TRUE(run_photo_thumbnail_dialog(d_, engine_, nullptr, {}, &missing));
        EXPECT_TRUE(missing);
        EXPECT_EQ(answers.unexpected, 0);  // the dialog is not shown again
    }
    // Both names arrive in one message, separated by a carriage return, so the user confirms once
    // and not for each file.
    EXPECT_EQ(shown_, QStringList{QStringLiteral("error #333e filename=P0000004.JPG\rerror #333e filename=P0000019.JPG")});
    EXPECT_EQ(engine_.store.pagecount, 2);

    // All there: nothing is said and the menu need not come back.
    shown_.clear();
    // Three entries remain, all before the first deleted file. The flag is still true from the run
    // above, so the later check also proves that the dialog sets it back to false.
    d_.xmlphotofunc.xmlsdata.resize(3);
    ModalAnswerer again({[&](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("OKBtn")); }});
    EXPECT_TRUE(run_photo_thumbnail_dialog(d_, engine_, nullptr, {}, &missing));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(shown_.isEmpty());
}

TEST_F(ThumbDialogTest, RepresentativeOnlyNarrowsAndCancelBringsEveryPhotoBack) {
    addPhotos(40, 20);
    {
        ModalAnswerer answers({
            [&](QWidget* w) {
                child<QRadioButton>(w, "taisyouDaihyou")->click();
                // Ninety rows and thirty columns make the photos too small, so OK fails at the
                // layout step. By then the list has already been cut to the representative photos,
                // which is the state that cancelling has to undo.
                child<QSpinBox>(w, "gyouedit")->setValue(90);  // too small: refused after narrowing
                child<QSpinBox>(w, "retuEdit")->setValue(30);
                ModalAnswerer::click(w, QStringLiteral("OKBtn"));
                showAgain(w);
            },
            [&](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("CancelBtn")); },
        });
        EXPECT_FALSE(run_photo_thumbnail_dialog(d_, engine_, nullptr));
        ASSERT_EQ(shown_.size(), 1);
        EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("現在の条件では各写真の寸法")));
        // Cancel must bring back all 40 photos and also drop the backup flag, or a later run would
        // take the list for a narrowed one.
        EXPECT_EQ(d_.xmlphotofunc.xmlsdatasuu(), 40);
        EXPECT_FALSE(d_.xmlphotofunc.flagxmlsdatabackup);
    }

    ModalAnswerer again({[&](QWidget* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "taisyouDaihyou")->isChecked());  // stored at the refused OK
        // Two rows of two give four cells, enough for the two representative photos on a single
        // sheet.
        child<QSpinBox>(w, "gyouedit")->setValue(2);
        child<QSpinBox>(w, "retuEdit")->setValue(2);
        ModalAnswerer::click(w, QStringLiteral("OKBtn"));
    }});
    ASSERT_TRUE(run_photo_thumbnail_dialog(d_, engine_, nullptr));
    // After an accepted OK the list stays narrowed, because the sheets now show just those photos.
    // The caller has to call restore_sdata() to get the full list back.
    EXPECT_EQ(d_.xmlphotofunc.xmlsdatasuu(), 2);
    EXPECT_EQ(engine_.store.pagecount, 1);
    d_.xmlphotofunc.restore_sdata();
    EXPECT_EQ(d_.xmlphotofunc.xmlsdatasuu(), 40);
}

TEST_F(ThumbDialogTest, RepresentativeOnlyIsRefusedWithoutRepresentativePhotos) {
    addPhotos(3, 0);
    ModalAnswerer answers({[&](QWidget* w) {
        // The click is undone at once: the choice jumps back to all photos and a message says why,
        // before OK is ever pressed.
        child<QRadioButton>(w, "taisyouDaihyou")->click();
        EXPECT_TRUE(child<QRadioButton>(w, "taisyouAll")->isChecked());
        ModalAnswerer::click(w, QStringLiteral("CancelBtn"));
    }});
    EXPECT_FALSE(run_photo_thumbnail_dialog(d_, engine_, nullptr));
    EXPECT_EQ(shown_, QStringList{QStringLiteral("代表写真は１つもありませんのでここは選択できません。")});
}

// A registered template goes to the user's template folder, not the program's (which may be
// read-only), and the view menu lists it and finds it there.
TEST_F(ThumbDialogTest, RegisteredDrawingTemplateLandsInTheUsersTemplateFolder) {
    d_.usertemplatefolder = tmp_.file(QStringLiteral("share/user/テンプレート"));
    QString proposedSeen, folderSeen;
    // Stands in for the save dialog and records what it is offered. The path it returns has no
    // extension, so the registration must add .dvrt itself. The ／ in the name is a full-width
    // character and does not separate folders.
    const TemplateSaveChooser chooser = [&](QWidget*, const QString& folder, const QString& proposed) {
        folderSeen = folder;
        proposedSeen = proposed;
        return folder + QStringLiteral("/A4縦_ 4参考図／頁（自作）");
    };
    ModalAnswerer answers({[&](QWidget* w) {
        child<QSpinBox>(w, "gyouedit")->setValue(2);
        child<QSpinBox>(w, "retuEdit")->setValue(2);
        ModalAnswerer::click(w, QStringLiteral("templateButton"));
    }});
    // False even though the registration works: the dialog closes after writing the template,
    // without building sheets. The handler needs no cancel for that reason.
    EXPECT_FALSE(run_drawing_thumbnail_dialog(d_, engine_, nullptr, chooser));
    EXPECT_EQ(folderSeen, d_.usertemplatefolder);
    // The proposed name is made from the choices: 2 * 2 = 4 drawings a page, padded with a blank
    // to two places.
    EXPECT_EQ(proposedSeen, QStringLiteral("A4縦_ 4参考図／頁（自作）.dvrt"));
    const QString path = d_.usertemplatefolder + QStringLiteral("/A4縦_ 4参考図／頁（自作）.dvrt");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(template_folder(d_.programfolder) + QStringLiteral("/A4縦_ 4参考図／頁（自作）.dvrt")));
    // The menu name is stored without the extension, in the same form in which the template list
    // below gives it.
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("xmlmenuname"), QString()), QStringLiteral("A4縦_ 4参考図／頁（自作）"));
    EXPECT_EQ(list_user_templates(d_.programfolder, d_.usertemplatefolder).drawing,
              QStringList{QStringLiteral("A4縦_ 4参考図／頁（自作）")});
    EXPECT_EQ(view_template_path(d_.programfolder, d_.usertemplatefolder, QStringLiteral("A4縦_ 4参考図／頁（自作）.dvrt")), path);
    // The registered file builds sheets.
    d_.sankouzulist << QStringLiteral("01D0000001.JPG");
    d_.sankouzuphotonolist << QStringLiteral("(1)");
    testjpeg::write(d_.deliveryfolder + QStringLiteral("/photo/dra/D0000001.JPG"), 40, 30);
    // A separate engine makes sure that the sheet comes from the registered file and not from
    // anything left by the dialog.
    pe::Engine v;
    ASSERT_TRUE(prepare_thumbnail2(d_, v, path));
    EXPECT_EQ(moji_at(v.store, 1, 5, 1)->text, QStringLiteral("D0000001.JPG"));
    EXPECT_EQ(moji_at(v.store, 1, 5, 3)->text, QString());
}

TEST_F(ThumbDialogTest, RegistrationRefusalsWriteNothing) {
    addPhotos(2, 0);
    const QString folder = template_folder(d_.programfolder);
    QString answer;
    // The chooser reads answer by reference, so each step below can choose another path without a
    // new chooser.
    const TemplateSaveChooser chooser = [&](QWidget*, const QString&, const QString&) { return answer; };
    int asked = 0;
    // Answers no to overwriting and counts the questions. One question in total means that just
    // the step with the existing file got as far as asking.
    dialogs_.onQuestion = [&](const QString& text, const QString&) {
        ++asked;
        EXPECT_TRUE(text.startsWith(QStringLiteral("下記のファイルは既に存在します。上書き保存していいですか？\n")));
        return t4::kAnswerNo;
    };
    QDir().mkpath(folder);
    const QString existing = folder + QStringLiteral("/A4縦_15写真画像／頁（自作）.dvrt");
    // The known content shows later whether the file was written over.
    testsupport::writeBytes(existing, "old\r\n");
    struct Step {
        QString answer;
        QString shownStart;  // empty: no message
    };
    // The first name lacks the （自作） mark and the second has 写真 where 写真画像 is needed; both get an
    // example of a good name. The third is well formed but lies in another folder. The fourth
    // passes these checks and is stopped by the answer no, without a message. No user template
    // folder is set here, so the program's own is the accepted one.
    const std::vector<Step> steps = {
        {folder + QStringLiteral("/A4縦_15写真画像／頁.dvrt"), QStringLiteral("例えば")},
        {folder + QStringLiteral("/A4縦_15写真／頁（自作）.dvrt"), QStringLiteral("例えば")},
        {tmp_.file(QStringLiteral("A4縦_15写真画像／頁（自作）.dvrt")), QStringLiteral("様式ファイルは下記のフォルダ")},
        {existing, QString()},
    };
    for (const Step& s : steps) {
        answer = s.answer;
        shown_.clear();
        // A refused registration leaves the dialog open: cancel it then.
        ModalAnswerer answers({[&](QWidget* w) {
            ModalAnswerer::click(w, QStringLiteral("templateButton"));
            EXPECT_TRUE(w->isVisible()) << s.answer.toStdString();
            ModalAnswerer::click(w, QStringLiteral("CancelBtn"));
        }});
        EXPECT_FALSE(run_photo_thumbnail_dialog(d_, engine_, nullptr, chooser));
        if (s.shownStart.isEmpty())
            EXPECT_TRUE(shown_.isEmpty()) << s.answer.toStdString();
        else
            EXPECT_TRUE(shown_.value(0).startsWith(s.shownStart)) << s.answer.toStdString() << shown_.join('|').toStdString();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(testsupport::readBytes(existing), QByteArray("old\r\n"));
    // One file means that none of the refused names was created beside the existing one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // Other display items cannot be registered.
    startup().displayitemstrings[5] = QStringLiteral("写真ファイル名#");
    answer = folder + QStringLiteral("/x写真画像（自作）.dvrt");
    shown_.clear();
    ModalAnswerer answers({[&](QWidget* w) {
        ModalAnswerer::click(w, QStringLiteral("templateButton"));
        EXPECT_TRUE(w->isVisible());
        ModalAnswerer::click(w, QStringLiteral("CancelBtn"));
    }});
    EXPECT_FALSE(run_photo_thumbnail_dialog(d_, engine_, nullptr, chooser));
    EXPECT_TRUE(shown_.value(0).startsWith(QStringLiteral("新様式として登録できるのは")));
    EXPECT_FALSE(QFileInfo::exists(answer));
}

TEST_F(ThumbDialogTest, PhotoDialogLooksRight) {
    addPhotos(1, 0);
    // Built directly and shown without blocking, so the test can look at the widgets itself. The
    // events are processed first because the layout gives the buttons their real widths only then.
    TxmlthumbnailDlg dlg(d_, engine_);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("写真サムネール印刷の様式設定"));
    // The order counts as well as the names, since the lists are compared entry by entry.
    const QStringList want = {
        QStringLiteral("写真ファイル名"), QStringLiteral("写真ファイル名・メディア番号"), QStringLiteral("元写真ファイル名（パスなし）"),
        QStringLiteral("元写真ファイル名（パス付き）"), QStringLiteral("写真ファイル日本語名"), QStringLiteral("写真タイトル"),
        QStringLiteral("撮影箇所"), QStringLiteral("撮影年月日"), QStringLiteral("撮影箇所・撮影年月日"), QStringLiteral("写真-大分類"),
        QStringLiteral("写真区分"), QStringLiteral("写真-大分類・写真区分"), QStringLiteral("工種"), QStringLiteral("種別"),
        QStringLiteral("細別"), QStringLiteral("工種・種別・細別"), QStringLiteral("工種区分予備"), QStringLiteral("代表写真"),
        QStringLiteral("施工管理値"), QStringLiteral("請負者説明文"), QStringLiteral("参考図数"), QStringLiteral("（空白）")};
    QStringList got;
    for (int i = 0; i < dlg.ListBox1->count(); ++i) got << dlg.ListBox1->item(i)->text();
    EXPECT_EQ(got, want);
    // Every button shows its whole caption.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    // Pictures are written only when this variable names a folder. The drawing dialog is built
    // just for its picture and is checked no further.
    const QString dir = qEnvironmentVariable("TESSEL_SHOT_DIR");
    if (!dir.isEmpty()) {
        dlg.grab().save(dir + QStringLiteral("/thumbnaildlg.png"));
        Txmlthumbnail2Dlg dlg2(d_, engine_);
        dlg2.show();
        QApplication::processEvents();
        dlg2.grab().save(dir + QStringLiteral("/thumbnail2dlg.png"));
    }
}

// A second thumbnail dialog, or a second 印刷要領 notice, opened while one is up gets its box
// first and is shown all the same.
TEST_F(ThumbDialogTest, ASecondDialogOfAKindIsReported) {
    addPhotos(3, 0);
    // The second dialog is closed by a timer of its own: the answerer waits for its handler.
    const auto nested = [](const std::function<void()>& open) {
        return [open](QWidget* w) {
            QTimer::singleShot(50, [w] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // Comparing with w protects the first dialog: if no second one came up, the timer
                // must not close the wrong window.
                if (d && d != w) d->reject();
            });
            open();
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        };
    };
    // Both start as true, so a false afterwards proves that the second call really ran and was
    // cancelled.
    bool secondPhoto = true, secondDrawing = true;
    // The handlers are used in this order, one for each of the three outer calls below, so the
    // calls and the handlers must stay in step.
    ModalAnswerer answers({
        nested([&] { secondPhoto = run_photo_thumbnail_dialog(d_, engine_, nullptr); }),
        nested([&] { secondDrawing = run_drawing_thumbnail_dialog(d_, engine_, nullptr); }),
        nested([&] { show_kotowari3Dlg(nullptr); }),
    });
    EXPECT_FALSE(run_photo_thumbnail_dialog(d_, engine_, nullptr));
    EXPECT_FALSE(run_drawing_thumbnail_dialog(d_, engine_, nullptr));
    show_kotowari3Dlg(nullptr);
    EXPECT_FALSE(secondPhoto);
    EXPECT_FALSE(secondDrawing);
    EXPECT_EQ(answers.unexpected, 0);
    // One message for each second opening, in call order. The two thumbnail dialogs share a text,
    // while the notice puts the word error in front.
    EXPECT_EQ(shown_, (QStringList{QStringLiteral("#8843"), QStringLiteral("#8843"), QStringLiteral("error #8843")}));
}
