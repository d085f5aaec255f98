// The program's boxes behind UserDialogs: the question keeps its token list of buttons and
// answers with the pressed button's result; the information box shows the text.
#include "commonui/standarddialogs.h"

#include "modalanswerer.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using testsupport::ModalAnswerer;

TEST(StandardDialogs, QuestionAnswersWithThePressedButtonOfItsList) {
    struct Case {
        const char* buttons;
        const char* press;
        int result;
    };
    const Case cases[] = {
        {"mbyes,mbno", "はい", t4::kAnswerYes},
        {"mbyes,mbno", "いいえ", t4::kAnswerNo},
        {"mbok,mbcancel", "OK", 1},
        {"mbok,mbcancel", "キャンセル", 2},
        {"mbyes,mbno,mbabort", "中止", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        t4::StandardDialogs d;
        QStringList captions;
        ModalAnswerer a({[&](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisibleTo(w) && b->text() != QStringLiteral("印刷")) captions << b->text();
            ModalAnswerer::click(w, QString::fromUtf8(c.press));
        }});
        EXPECT_EQ(d.question(QStringLiteral("続けますか？"), QString::fromLatin1(c.buttons)), c.result);
        EXPECT_EQ(a.seen, std::vector<QString>{QStringLiteral("続けますか？")});
        EXPECT_EQ(captions.size(), QString::fromLatin1(c.buttons).split(u',').size()) << captions.join(u' ').toStdString();
        EXPECT_EQ(a.unexpected, 0);
    }
}

TEST(StandardDialogs, YesNoIsTheYesNoQuestion) {
    t4::StandardDialogs d;
    ModalAnswerer a({[](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("はい")); },
                     [](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("いいえ")); }});
    EXPECT_TRUE(d.yesNo(QStringLiteral("一")));
    EXPECT_FALSE(d.yesNo(QStringLiteral("二")));
}

TEST(StandardDialogs, InformationShowsTheText) {
    t4::StandardDialogs d;
    ModalAnswerer a({[](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("closeButton")); }});
    d.information(QStringLiteral("保存しました。"));
    EXPECT_EQ(a.seen, std::vector<QString>{QStringLiteral("保存しました。")});
}

TEST(FileDialogFilter, CaptionAndPatterns) {
    const std::pair<const char*, const char*> cases[] = {
        {"成果元帳ファイル(*.moto)|*.moto;*.motoe", "成果元帳ファイル(*.moto) (*.moto *.motoe)"},
        {"*.jpg", "*.jpg"},
        {"JPEG|*.jpg", "JPEG (*.jpg)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::file_dialog_filter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
