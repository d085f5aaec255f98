/*
 * Changes the guide table held by guide_state(), writes it to the guide file and runs the
 * authoring screen that drives both. The screen works on the guide given by zcno and zguideno in
 * that shared state; most buttons first call touroku_entity() to store the step shown, then edit
 * the table or ask start_deferred() for a jump, insert or delete. Courses count from 1 in calls
 * but from 0 in the table's vector, while a guide's number is its index within the course, with
 * entry 0 kept as a filler before guide 1. Edits touch memory only, so each one has to be followed
 * by zsave_guidestring().
 */
#include "guide/guidemake.h"

#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "platform/errorchain.h"
#include "richtext/rtfruns.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <map>

namespace guide {

namespace {

GuideState& S() { return guide_state(); }

void notice(const QString& text) { guide_notice(text); }

// Holds the one open authoring screen. QPointer turns null by itself when the parent widget
// destroys the screen, so the hooks can test it at any time.
QPointer<TzguidemakeForm>& makeform() {
    static QPointer<TzguidemakeForm> f;
    return f;
}

// Remembered choices of the authoring screen.
bool linksOn = true;
// Kept outside the form because each opening builds a new one; the constructor sets its radio
// buttons from these two, and loadControls() places the screen by this one.
bool screenRight = false;

// A guide entry with each field present but empty, so that field indexes below kFieldCount are
// valid on it.
QStringList emptyFields() {
    QStringList f;
    for (int k = 0; k < kFieldCount; ++k) f << QString();
    return f;
}

}  // namespace

QString page_folder() { return S().exefolder + QStringLiteral("/テンプレートページ/A4縦"); }

// The new guide takes number n and the later ones move up: inserting at 3 makes the old guide 3
// guide 4. Courses 1 to 6 are refused because their order must stay fixed.
bool insert_guide(GuideTable& t, int course, int n, QString* message) {
    if (course >= 1 && course <= 6) {
        if (message) *message = QStringLiteral("zcnoが６以下の場合は順番が狂うので受け付けません。");
        return false;
    }
    // Entries up to n - 1 must exist first, so that the new one lands at n even in a course that
    // was shorter.
    t.ensure(course, std::max(0, n - 1));
    QVector<QStringList>& c = t.courses[course - 1];
    const int at = std::clamp(n, 0, int(c.size()));
    c.insert(at, newGuideFields(course));
    return true;
}

// Closes the gap left by guide n. With n = 3, _guide003.txt is deleted, then 004 becomes 003 and
// 005 becomes 004. A failure does not stop the loop; the remaining files are still handled and the
// result is false.
bool renumber_page_files(const QString& folder, int n, QString* message) {
    const QDir dir(folder);
    QFile::remove(dir.filePath(QStringLiteral("_guide%1.txt").arg(n, 3, 10, QLatin1Char('0'))));
    const QStringList names = dir.entryList({QStringLiteral("_guide???.txt")}, QDir::Files, QDir::Name);
    // Sorted by number, since the renames must run upwards: each target name has then been freed
    // by the step before. In the other order, 005 would replace 004 before 004 had moved.
    std::map<int, QString> later;
    bool ok = true;
    for (const QString& name : names) {
        bool num = false;
        // The prefix "_guide" is six characters long, so the three digits start at position 6. A
        // name such as _guideabc.txt also fits the filter and is reported here and left alone.
        const int k = name.mid(6, 3).toInt(&num);
        if (!num) {
            if (message) *message = QStringLiteral("#12344");
            ok = false;
            continue;
        }
        if (k > n) later[k] = name;
    }
    for (const auto& [k, name] : later) {
        const QString target = dir.filePath(QStringLiteral("_guide%1.txt").arg(k - 1, 3, 10, QLatin1Char('0')));
        // QFile::rename() refuses to overwrite an existing file, so the target name has to be
        // free.
        QFile::remove(target);
        if (!QFile::rename(dir.filePath(name), target)) ok = false;
    }
    return ok;
}

// Removes the table entry first and then shifts the page files, so both keep the same numbering.
// The result is true once the entry is gone, even if a page file could not be handled; message may
// then still carry text, so callers look at it on success too.
bool delete_guide(GuideTable& t, int course, int n, const QString& pageFolder, QString* message) {
    if (course >= 1 && course <= 6) {
        if (message) *message = QStringLiteral("zcnoが６以下の場合は順番が狂うので受け付けません。");
        return false;
    }
    if (!t.has(course, n)) return false;
    t.courses[course - 1].remove(n);
    // A course keeps at least its entry 0, even when its last entry was removed.
    if (t.courses[course - 1].isEmpty()) t.courses[course - 1].push_back(emptyFields());
    renumber_page_files(pageFolder, n, message);
    return true;
}

// Overwrites the target guide, creating it if needed. Target guides run from 1 to 200, and unlike
// insertion, courses 1 to 6 are accepted because nothing is shifted. A source that does not exist
// gives false without a message.
bool copy_guide(GuideTable& t, int fromCourse, int fromGuide, int toCourse, int toGuide, QString* message) {
    // Courses past the table's capacity could not be read back from the file.
    if (toCourse <= 0 || toGuide <= 0 || toCourse > kCourseCapacity || toGuide > 200) {
        if (message) *message = QStringLiteral("error #3923-3");
        return false;
    }
    if (!t.has(fromCourse, fromGuide)) return false;
    const QStringList f = t.fields(fromCourse, fromGuide);
    t.ensure(toCourse, toGuide);
    t.courses[toCourse - 1][toGuide] = f;
    return true;
}

// Replaces the whole target course with guides 1 and up of the source; what the target held before
// is lost. An invalid source number gives false without a message.
bool copy_course(GuideTable& t, int from, int to, bool move, QString* message) {
    if (to < 1 || to > kCourseCapacity) {
        if (message) *message = QStringLiteral("error #3223");
        return false;
    }
    if (from < 1 || from > t.courseCount()) return false;
    // A copy of its own, not a reference: the target is cleared below, and with from equal to to
    // that would empty the source before it was read.
    const QVector<QStringList> source = t.courses[from - 1];
    // Must come before the reference to the target is taken, because growing the table can move
    // the courses in memory.
    t.ensure(to, 0);
    QVector<QStringList>& target = t.courses[to - 1];
    target.clear();
    target.push_back(emptyFields());
    for (int g = 1; g < int(source.size()); ++g) target.push_back(source[g]);
    // The emptied course stays in the table with its filler entry, so the courses behind it keep
    // their numbers. Moving a course onto itself must not clear it.
    if (move && from != to) {
        t.courses[from - 1].clear();
        t.courses[from - 1].push_back(emptyFields());
    }
    return true;
}

// Writes the whole table, not only the guide that changed. False means nothing was saved:
// authoring is off, the file could not be read earlier, or writing failed; the last two also show
// a notice.
bool zsave_guidestring() {
    GuideState& s = S();
    if (!s.authoring) return false;
    QString error;
    const QString path = s.exefolder + QLatin1Char('/') + kFileName;
    s.table();  // read first when still due
    // After a failed read the table does not hold what is in the file, so saving would replace the
    // existing guides with it.
    if (s.unreadable) {
        notice(QStringLiteral("ガイドファイル %1 は読み込めなかったため、上書きしません。\rファイルを直してからプログラムを起動し直してください。")
                   .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!writeGuideFile(path, s.table(), s.versionLabel, &error)) {
        notice(QStringLiteral("ガイドファイルを書き込めませんでした。\r") + error);
        return false;
    }
    // The backup copies the file just written, so it runs only after a successful write. Without a
    // host the save still counts as done.
    if (GuideHost* h = guide_host("backupGuideFile")) h->backupGuideFile();
    return true;
}

// ---------------------------------------------------------------- hooks of the guide window

TzguidemakeForm* guidemakeform() { return makeform(); }

// At most one authoring screen exists: one that is still open is reported and closed first. The
// new screen becomes a sibling of the guide window, and its controls are filled before it is
// shown.
void open_guidemakeform(TzguideForm* form) {
    if (makeform()) {
        notice(QStringLiteral("error #43443"));
        close_guidemakeform();
    }
    auto* f = new TzguidemakeForm(form ? form->parentWidget() : nullptr);
    makeform() = f;
    f->loadFromGuide();
    f->show();
}

// Deletion waits for the event loop, so a handler of the screen that is still running can finish.
// The pointer is cleared at once, so that the hooks treat the screen as closed in the meantime.
void close_guidemakeform() {
    if (makeform()) {
        makeform()->hide();
        makeform()->deleteLater();
        makeform() = nullptr;
    }
}

bool authoring_links_on() { return linksOn; }

void authoring_store_text(TzguideForm* form) {
    GuideState& s = S();
    if (!form) return;
    // These checks only report to the developer; the text is stored afterwards whichever of them
    // fires.
    if (s.developerFolder) {
        if (!s.zguideform[1]) notice(QStringLiteral("error #9943-2"));
        if (!form->RichEdit1) notice(QStringLiteral("error #8320-1"));
        else if (!form->RichEdit1->isVisible()) notice(QStringLiteral("error #8320-2"));
        else if (!form->RichEdit1->isEnabled()) notice(QStringLiteral("error #8320-3"));
    }
    // A failure to store the text is swallowed so that the rest of the registration goes on; the
    // notice shown in a developer folder says it may be ignored.
    try {
        s.table().setField(s.zcno, form->guideno(), Text, form->storedText());
    } catch (const std::exception&) {
        if (s.developerFolder) notice(QStringLiteral("error #7743-2 無視してよい"));
    }
}

// Formats the selection as a link, in bold green with an underline, then registers the step so the
// change is in the file at once. An empty selection, or one holding just a paragraph break, is
// ignored.
void authoring_mark_link(TzguideForm* form) {
    QTextCursor c = form->RichEdit1->textCursor();
    const QString sel = c.selectedText();
    if (sel.isEmpty() || sel == QString(QChar::ParagraphSeparator)) return;
    QTextCharFormat f;
    f.setForeground(QColor(0, 128, 0));
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    // Merging changes only the properties set above, so the font family and size of the selected
    // text stay as they are.
    c.mergeCharFormat(f);
    authoring_register(false);
}

// Gives the selection the title look. Unlike a link, this stays in the editor until the step is
// registered the next time.
void authoring_mark_title(TzguideForm* form) {
    QTextCursor c = form->RichEdit1->textCursor();
    if (!c.hasSelection()) return;
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("ＭＳ ゴシック")});
    f.setFontPointSize(12);
    f.setFontWeight(QFont::Bold);
    f.setForeground(Qt::blue);
    c.mergeCharFormat(f);
}

void authoring_register(bool showAgain) {
    if (makeform()) makeform()->touroku_entity(showAgain);
}

// Inserts at the number of the guide now shown: that guide moves up by one and the new one is
// displayed in its place under the same number.
void authoring_insert_now() {
    GuideState& s = S();
    QString msg;
    if (!insert_guide(s.table(), s.zcno, s.zguideno, &msg)) {
        notice(msg);
        return;
    }
    zsave_guidestring();
    if (TzguideForm* f = current_guideform()) f->zshowguideform(s.zguideno);
}

void authoring_delete_now() {
    GuideState& s = S();
    QString msg;
    const int n = s.zguideno;
    if (!delete_guide(s.table(), s.zcno, n, page_folder(), &msg)) {
        if (!msg.isEmpty()) notice(msg);
        return;
    }
    if (!msg.isEmpty()) notice(msg);
    // The follower has moved into number n, so n is shown again. After deleting the last guide
    // there is none: with n = 5 and 4 now the highest, guide 4 is shown.
    const int next = std::min(n, s.table().highest(s.zcno));
    zsave_guidestring();
    if (TzguideForm* f = current_guideform()) f->zshowguideform(std::max(1, next));
}

// ---------------------------------------------------------------- authoring screen

TzguidemakeForm::TzguidemakeForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("zguidemakeForm"));
    setWindowTitle(QStringLiteral("オペレーションガイド作成"));
    auto* g = new QGridLayout(this);
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto edit = [this](const QString& name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFixedWidth(width);
        return e;
    };
    tourokuButton = button(QStringLiteral("tourokuButton"), QStringLiteral("登録"));
    priorButton = button(QStringLiteral("priorButton"), QStringLiteral("戻る"));
    nextButton = button(QStringLiteral("nextButton"), QStringLiteral("次へ"));
    zcnoEdit = edit(QStringLiteral("zcnoEdit"), 40);
    jumpEdit = edit(QStringLiteral("jumpEdit"), 40);
    guidejumpButton = button(QStringLiteral("guidejumpButton"), QStringLiteral("へ ｼﾞｬﾝﾌﾟ"));
    guideinsertButton = button(QStringLiteral("guideinsertButton"), QStringLiteral("ここへガイド挿入"));
    guidedeleteButton = button(QStringLiteral("guidedeleteButton"), QStringLiteral("このガイド削除"));
    copyButton = button(QStringLiteral("copyButton"), QStringLiteral("これを\nへ複写"));
    fromEdit = edit(QStringLiteral("fromEdit"), 40);
    toEdit = edit(QStringLiteral("toEdit"), 40);
    coursecopyButton = button(QStringLiteral("coursecopyButton"), QStringLiteral("一括複写"));
    coursemovebutton = button(QStringLiteral("coursemovebutton"), QStringLiteral("一括移動"));
    syuruiCB = new QComboBox(this);
    syuruiCB->setObjectName(QStringLiteral("syuruiCB"));
    // The order is part of the file format: touroku_entity() writes the index behind the "+" of
    // the Left field, and loadControls() reads it back.
    syuruiCB->addItems({QStringLiteral("操作要領解説文"), QStringLiteral("操作実行依頼文"), QString()});
    buttonCB = new QComboBox(this);
    buttonCB->setObjectName(QStringLiteral("buttonCB"));
    // The caption is stored as text, but loadControls() selects by position, so a change of this
    // order has to be made there too.
    buttonCB->addItems({QStringLiteral("次へ"), QStringLiteral("終了"), QStringLiteral("閉じる"), QStringLiteral("戻る"),
                        QStringLiteral("中断"), QStringLiteral("その他")});
    buttonEdit2 = edit(QStringLiteral("buttonEdit2"), 60);
    lowerpanelcb = new QComboBox(this);
    lowerpanelcb->setObjectName(QStringLiteral("lowerpanelcb"));
    lowerpanelcb->addItems({QStringLiteral("表示しない"), QStringLiteral("表示する")});
    linkOn = new QRadioButton(QStringLiteral("実行中"), this);
    linkOff = new QRadioButton(QStringLiteral("停止中"), this);
    itiLeft = new QRadioButton(QStringLiteral("左上"), this);
    itiRight = new QRadioButton(QStringLiteral("右上"), this);
    // Radio buttons exclude each other among the children of one parent. A box for each pair keeps
    // the link choice and the position choice independent.
    auto* linkBox = new QWidget(this);
    auto* itiBox = new QWidget(this);
    linkOn->setParent(linkBox);
    linkOff->setParent(linkBox);
    itiLeft->setParent(itiBox);
    itiRight->setParent(itiBox);
    auto* lh = new QHBoxLayout(linkBox);
    lh->addWidget(new QLabel(QStringLiteral("リンク"), linkBox));
    lh->addWidget(linkOn);
    lh->addWidget(linkOff);
    auto* ih = new QHBoxLayout(itiBox);
    ih->addWidget(new QLabel(QStringLiteral("表示位置"), itiBox));
    ih->addWidget(itiLeft);
    ih->addWidget(itiRight);

    int row = 0;
    g->addWidget(tourokuButton, row, 0);
    g->addWidget(priorButton, row, 1);
    g->addWidget(nextButton, row, 2);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("コース"), this), row, 0);
    g->addWidget(zcnoEdit, row, 1);
    g->addWidget(jumpEdit, row, 2);
    g->addWidget(guidejumpButton, row, 3);
    ++row;
    g->addWidget(guideinsertButton, row, 0, 1, 2);
    g->addWidget(guidedeleteButton, row, 2, 1, 2);
    ++row;
    g->addWidget(copyButton, row, 0);
    g->addWidget(fromEdit, row, 1);
    g->addWidget(toEdit, row, 2);
    g->addWidget(coursecopyButton, row, 3);
    g->addWidget(coursemovebutton, row, 4);
    ++row;
    g->addWidget(syuruiCB, row, 0, 1, 2);
    g->addWidget(buttonCB, row, 2);
    g->addWidget(buttonEdit2, row, 3);
    g->addWidget(lowerpanelcb, row, 4);
    for (int i = 0; i < 8; ++i) {
        ++row;
        ComboBox[i] = new QComboBox(this);
        ComboBox[i]->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        wEdit[i] = edit(QStringLiteral("wEdit%1").arg(i + 1), 40);
        hEdit[i] = edit(QStringLiteral("hEdit%1").arg(i + 1), 40);
        g->addWidget(new QLabel(QString::number(i + 1), this), row, 0);
        g->addWidget(ComboBox[i], row, 1, 1, 2);
        g->addWidget(wEdit[i], row, 3);
        g->addWidget(hEdit[i], row, 4);
    }
    ++row;
    g->addWidget(linkBox, row, 0, 1, 3);
    g->addWidget(itiBox, row, 3, 1, 2);

    QDir dir(S().exefolder + QLatin1Char('/') + kPointerFolder);
    QStringList images = dir.entryList(QDir::Files, QDir::Name);
    if (images.size() > 10000) {
        notice(QStringLiteral("error #b1212"));
        images = images.mid(0, 10000);
    }
    // Entry 0 means that the pointer is not used; the image files start at 1. Both loadControls()
    // and touroku_entity() rely on this.
    for (QComboBox* c : ComboBox) {
        c->addItem(QStringLiteral("非表示"));
        c->addItems(images);
    }
    // Set before the handlers are connected, so that filling in the remembered choices does not
    // trigger them.
    linkOn->setChecked(linksOn);
    linkOff->setChecked(!linksOn);
    itiLeft->setChecked(!screenRight);
    itiRight->setChecked(screenRight);
    // Each handler puts its own number in front of a failure.
    auto numbered = [](int number, std::function<void()> body) {
        return [number, body = std::move(body)] { plat::guarded(number, body); };
    };
    // One button of each pair is enough, since toggled also fires with false when its partner is
    // chosen.
    connect(linkOn, &QRadioButton::toggled, this, [](bool on) { plat::guarded(10696, [&] { linksOn = on; }); });
    connect(itiRight, &QRadioButton::toggled, this, [](bool on) { plat::guarded(10696, [&] { screenRight = on; }); });

    buttonEdit2->installEventFilter(this);
    connect(tourokuButton, &QPushButton::clicked, this, &TzguidemakeForm::tourokuButtonClick);
    // Shared by the next and back buttons: stores the step shown, then asks for its neighbour.
    // From guide 5, next requests 6 and back requests 4. The target must be set before the
    // deferred jump is started.
    auto step = [this](int d) {
        touroku_entity(false);
        S().jumpcourse = S().zcno;
        S().jumpguide = S().zguideno + d;
        start_deferred(Deferred::Jump);
    };
    connect(nextButton, &QPushButton::clicked, this, numbered(10686, [step] { step(1); }));
    connect(priorButton, &QPushButton::clicked, this, numbered(10688, [step] { step(-1); }));
    connect(guidejumpButton, &QPushButton::clicked, this, numbered(10689, [this] {
        if (!current_guideform()) {
            showError(QStringLiteral("ガイド画面が表示されていない場合、この操作は無効です。"));
            return;
        }
        touroku_entity(false);
        const int course = zcnoEdit->text().toInt();
        // An empty box means the first guide of the course; text that is not a number gives 0.
        const int n = jumpEdit->text().isEmpty() ? 1 : jumpEdit->text().toInt();
        jumpTo(course, n);
    }));
    connect(guideinsertButton, &QPushButton::clicked, this, numbered(10690, [this] {
        touroku_entity(false);
        start_deferred(Deferred::Insert);
    }));
    // Nothing is registered first, as the step shown is the one to be removed.
    connect(guidedeleteButton, &QPushButton::clicked, this, numbered(10691, [] { start_deferred(Deferred::Delete); }));
    connect(copyButton, &QPushButton::clicked, this, numbered(10692, [this] {
        // Registering first puts unsaved changes of the step shown into the table, which is where
        // the copy is taken from.
        touroku_entity(false);
        GuideState& s = S();
        // The jump boxes name the target here. An empty box reads as 0, which copy_guide() refuses
        // with its message.
        const int course = zcnoEdit->text().toInt(), n = jumpEdit->text().toInt();
        QString msg;
        if (!copy_guide(s.table(), s.zcno, s.zguideno, course, n, &msg)) {
            if (!msg.isEmpty()) showError(msg);
            return;
        }
        // The copy becomes the current guide, so the course is switched before it is shown.
        s.zcno = course;
        zsave_guidestring();
        zshow_course_guide(0, n);
    }));
    // Copies or moves a whole course and then shows guide 1 of the target. It does nothing unless
    // zgfsuu is 1.
    auto courseCopy = [this](bool move) {
        if (S().zgfsuu != 1) return;
        touroku_entity(false);
        GuideState& s = S();
        QString msg;
        const int to = toEdit->text().toInt();
        if (!copy_course(s.table(), fromEdit->text().toInt(), to, move, &msg)) {
            if (!msg.isEmpty()) showError(msg);
            return;
        }
        s.zcno = to;
        zsave_guidestring();
        s.zguideno = 0;
        zshow_course_guide(0, 1);
    };
    connect(coursecopyButton, &QPushButton::clicked, this, numbered(10693, [courseCopy] { courseCopy(false); }));
    connect(coursemovebutton, &QPushButton::clicked, this, numbered(10694, [courseCopy] { courseCopy(true); }));
}

void TzguidemakeForm::tourokuButtonClick() {
    plat::guarded(10685, [&] { touroku_entity(true); });
}

void TzguidemakeForm::showError(const QString& text) { notice(text); }

bool TzguidemakeForm::eventFilter(QObject* o, QEvent* e) {
    // A click into an empty second caption offers "戻る".
    if (o == buttonEdit2 && e->type() == QEvent::MouseButtonPress && buttonEdit2->text().isEmpty())
        plat::guarded(10695, [&] { buttonEdit2->setText(QStringLiteral("戻る")); });
    // The click is not consumed, so the edit field still receives it after the caption was filled
    // in.
    return QWidget::eventFilter(o, e);
}

void TzguidemakeForm::jumpTo(int course, int n) {
    S().jumpcourse = course;
    S().jumpguide = n;
    start_deferred(Deferred::Jump);
}

void TzguidemakeForm::loadFromGuide() {
    plat::guarded(10687, [&] { loadControls(); });
}

// The counterpart of touroku_entity(): takes the stored fields of the current guide apart into the
// controls. A missing field reads as an empty string, so a short entry does no harm.
void TzguidemakeForm::loadControls() {
    GuideState& s = S();
    const QStringList f = s.table().fields(s.zcno, s.zguideno);
    const QString left = f.value(Left);
    const int plus = left.indexOf(QLatin1Char('+'));
    // Left holds a position and a kind, as in "120+0". Exactly "0" after the plus selects the
    // first kind; "120+1" and a plain "120" select the second.
    syuruiCB->setCurrentIndex(plus >= 0 && left.mid(plus + 1) == QLatin1String("0") ? 0 : 1);
    const QString buttons = f.value(Buttons);
    const QString first = buttons.section(QLatin1Char('&'), 0, 0);
    // "次へ&戻る" splits into the first caption "次へ" and the second "戻る"; without an "&" there is no
    // second one.
    const QString second = buttons.contains(QLatin1Char('&')) ? buttons.section(QLatin1Char('&'), 1) : QString();
    buttonCB->setCurrentIndex(first == QStringLiteral("次へ")   ? 0
                              : first == QStringLiteral("終了") ? 1
                              : first == QStringLiteral("中断") ? 4
                                                                : 2);
    // The control's own name, in upper or lower case, stands for no caption and is shown as empty.
    buttonEdit2->setText(second.toLower() == QLatin1String("buttonedit2") ? QString() : second);
    lowerpanelcb->setCurrentIndex(f.value(LowerPanel).isEmpty() ? 0 : 1);
    for (int n = 1; n <= kPointerCount; ++n) {
        const int i = ComboBox[n - 1]->findText(f.value(pointerField(n, 0)));
        // An image no longer in the folder gives -1 and "非表示" gives 0; neither is loaded, so on a
        // new form that pointer stays at "非表示".
        if (i > 0 && !f.value(pointerField(n, 0)).isEmpty()) {
            ComboBox[n - 1]->setCurrentIndex(i);
            wEdit[n - 1]->setText(f.value(pointerField(n, 3)));
            hEdit[n - 1]->setText(f.value(pointerField(n, 4)));
        }
    }
    jumpEdit->clear();
    zcnoEdit->setText(s.zcno >= 1 ? QString::number(s.zcno) : QString());
    if (QScreen* scr = QGuiApplication::primaryScreen()) {
        // The size must be settled before width() is used: on a screen 1920 wide, a form of 400 is
        // placed at x = 1520.
        adjustSize();
        move(screenRight ? scr->geometry().width() - width() : 0, 0);
    }
}

// Collects the step shown from the guide window and the controls into the table, then saves the
// file. Without a guide window it only shows a notice. The other buttons call it with showAgain
// false because they go on to another display themselves.
void TzguidemakeForm::touroku_entity(bool showAgain) {
    GuideState& s = S();
    TzguideForm* form = current_guideform();
    if (!form) {
        showError(QStringLiteral("ガイド画面が表示されていない場合はこの操作は無効です。"));
        return;
    }
    const int n = form->guideno();
    // The entry has to exist before the fields below are written to it.
    s.table().ensure(s.zcno, n);
    authoring_store_text(form);
    QWidget* main = form->parentWidget();
    // Positions are stored relative to the main window, so a guide follows it. A guide at x = 300
    // with the main window at 180 gives 120, stored as "120+1" for the second kind.
    const QPoint mainTopLeft = main ? main->frameGeometry().topLeft() : QPoint(0, 0);
    const QRect g = form->geometry();
    auto set = [&](int k, const QString& v) { s.table().setField(s.zcno, n, k, v); };
    set(Left, QStringLiteral("%1+%2").arg(g.left() - mainTopLeft.x()).arg(syuruiCB->currentIndex()));
    set(Top, QString::number(g.top() - mainTopLeft.y()));
    set(Width, QString::number(g.width()));
    set(Height, QString::number(g.height()));
    QString buttons = buttonCB->currentText();
    if (!buttonEdit2->text().isEmpty()) buttons += QLatin1Char('&') + buttonEdit2->text();
    set(Buttons, buttons);
    set(LowerPanel, lowerpanelcb->currentIndex() == 1 ? QStringLiteral("1") : QString());
    // The thickness of the window's left border, taken off below so that pointer positions count
    // from the inside of the guide window.
    const int frame = form->geometry().left() - form->frameGeometry().left();
    for (int p = 1; p <= kPointerCount; ++p) {
        const QString file = ComboBox[p - 1]->currentText();
        const QString path = s.exefolder + QLatin1Char('/') + kPointerFolder + QLatin1Char('/') + file;
        // An unused pointer, or one whose image file is gone, has its five fields emptied so that
        // no old position or size remains.
        if (ComboBox[p - 1]->currentIndex() <= 0 || !QFileInfo::exists(path)) {
            for (int o = 0; o < 5; ++o) set(pointerField(p, o), QString());
            continue;
        }
        set(pointerField(p, 0), file);
        TzguidebuttonForm* shown = nullptr;
        for (TzguidebuttonForm* b : form->guidebuttons())
            if (b->index() == p && b->isVisible()) shown = b;
        // A pointer the author dragged gets its new place, and one visible but not moved keeps its
        // stored place. One not on display yet gets a staggered start: pointer 3 gets 90 and 6, so
        // new pointers do not cover each other.
        if (shown && shown->moved()) {
            set(pointerField(p, 1), QString::number(shown->x() - form->frameGeometry().left() - frame));
            set(pointerField(p, 2), QString::number(form->zGetgyouno(shown->y())));
        } else if (!shown) {
            set(pointerField(p, 1), QString::number(30 * p));
            set(pointerField(p, 2), QString::number(2 * p));
        }
        // Empty size boxes fall back to 17 by 17, or 40 by 17 for an image named help.bmp.
        const QString w = wEdit[p - 1]->text();
        const QString h = hEdit[p - 1]->text();
        set(pointerField(p, 3), !w.isEmpty() ? w : file.contains(QLatin1String("help.bmp")) ? QStringLiteral("40")
                                                                                             : QStringLiteral("17"));
        set(pointerField(p, 4), !h.isEmpty() ? h : QStringLiteral("17"));
    }
    // The guide is shown again from the table, which is already complete here; the file is written
    // afterwards.
    if (showAgain) form->zshowguideform(n);
    zsave_guidestring();
}

}  // namespace guide
