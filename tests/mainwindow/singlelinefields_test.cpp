// The photo mode's screens (the photo sheet with its fields, phrase boxes, date boxes and memo,
// the photo list and the tree panes), as the wired program shows them for a new work: every
// single-line editor takes one line of pasted text.
#include "album/syasintyouform.h"
#include "commonui/makatibutton.h"
#include "photoworkfixture.h"
#include "singlelinecheck.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

class SingleLineFields : public PhotoWorkFixture {};

}  // namespace

TEST_F(SingleLineFields, EveryEditorOfThePhotoModeTakesOneLine) {
    auto w = newWork(QStringLiteral("工事S"));
    w->cbtn6->click();
    QApplication::processEvents();
    ASSERT_NE(w->syasintyouForm, nullptr);
    int editors = 0;
    const QStringList faults = testsupport::singleLineFaults(w.get(), QStringLiteral("photo mode"), &editors);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The eight fields of each of the three photos at least.
    EXPECT_GE(editors, 24);
    // The memo is a multi-line field and keeps what is pasted.
    QPlainTextEdit* memo = w->syasintyouForm->slot[1].othersmemo;
    ASSERT_NE(memo, nullptr);
    const QString kept = memo->toPlainText();
    const bool readOnly = memo->isReadOnly();
    memo->setReadOnly(false);
    memo->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("一行目\r\n二行目"));
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("一行目\n二行目"));
    memo->setPlainText(kept);
    memo->setReadOnly(readOnly);
    answers_ = {kResultNo};
    w->close();
}
