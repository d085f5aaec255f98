/*
 * Looks for photos that do not decode completely, asks the user what to do about them and carries
 * the answer through the intake. ask_about_damaged_photos fills a DamagedPhotoAnswer; the caller
 * then filters its files with kept(), reports each copy it makes with copied() and finally calls
 * save_copies(). The checks object travels inside the answer, so verdicts on copies join those on
 * the originals.
 */
#include "photoin/damagedphotos.h"

#include "common/settings.h"
#include "common/userdialogs.h"
#include "photoin/photoinhost.h"

#include <QApplication>
#include <QDir>

namespace t4 {

namespace {

// Photos named one by one in the question; with 23 damaged, 20 are listed and the last line counts
// the other 3.
const int kListed = 20;

}  // namespace

// Damaged files are matched by their path as text, so the list must spell paths as the checked one
// did.
QStringList DamagedPhotoAnswer::kept(const QStringList& files) const {
    if (choice == DamagedChoice::cancel) return {};
    if (choice == DamagedChoice::takeAll) return files;
    QStringList out;
    for (const QString& f : files)
        if (!damaged.contains(f)) out << f;
    return out;
}

// Where the photo was used in place (copy equals from) there is no new file to remember; an answer
// without checks ignores the call.
void DamagedPhotoAnswer::copied(const QString& from, const QString& copy) const {
    if (checks && !copy.isEmpty() && copy != from) checks->rememberCopy(from, copy);
}

void DamagedPhotoAnswer::save_copies() const {
    QString why;
    if (checks && !checks->save(&why) && unkept) unkept(why);
}

QString damaged_photos_question(const std::vector<plat::DamagedPicture>& damaged, DamagedAct act, bool single) {
    // The verb in the five forms the sentences need, so one wording serves both pasting and
    // importing.
    struct Forms {
        const char16_t *conditional, *plain, *without, *not_, *request;
    };
    static const Forms paste{u"貼り付けると", u"貼り付ける", u"貼り付けずに", u"貼り付けない", u"貼り付けてください"};
    static const Forms import{u"取り込むと", u"取り込む", u"取り込まずに", u"取り込まない", u"取り込んでください"};
    const Forms& v = act == DamagedAct::paste ? paste : import;
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    QString q = QStringLiteral("下記の写真は壊れていて、最後まで読み込めません。\r");
    for (int k = 0; k < int(damaged.size()) && k < kListed; ++k) {
        const plat::DamagedPicture& d = damaged[size_t(k)];
        q += QStringLiteral("\r   %1\r      %2").arg(QDir::toNativeSeparators(d.path), d.check.text());
    }
    if (int(damaged.size()) > kListed) q += QStringLiteral("\r   ほか %1 枚").arg(int(damaged.size()) - kListed);
    q += QStringLiteral("\r\rこのまま%1、電子成果を作成する時にこれらの写真のところで作成が止まります。\r"
                        "元の写真（カメラやカードの中のもの）が無事であれば、そちらを%2\r\r")
             .arg(s(v.conditional), s(v.request));
    if (single)
        q += QStringLiteral("【はい】壊れたまま%1　　【いいえ】%2").arg(s(v.plain), s(v.not_));
    else
        q += QStringLiteral("【はい】壊れた写真もそのまま%1\r【いいえ】壊れた写真は%2、ほかの写真だけ%1\r"
                            "【キャンセル】何も%3")
                 .arg(s(v.plain), s(v.without), s(v.not_));
    return q;
}

// The answer's unkept handler keeps a pointer to host, so host must outlive the answer.
DamagedPhotoAnswer ask_about_damaged_photos(const PhotoinHost& host, const QStringList& files, DamagedAct act) {
    DamagedPhotoAnswer answer;
    // The override cursor needs a GUI application; under a plain QCoreApplication it is left out.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (widgets) QApplication::setOverrideCursor(Qt::WaitCursor);
    answer.checks = std::make_shared<PhotoChecks>(photo_checks_store());
    // Once for this intake, and once a run where the program keeps the flag.
    answer.unkept = [h = &host, told = std::make_shared<bool>(false)](const QString& why) {
        if (*told || (h->checksUnkeptTold && *h->checksUnkeptTold)) return;
        *told = true;
        if (h->checksUnkeptTold) *h->checksUnkeptTold = true;
        h->info(kChecksUnkeptMessage + why);
    };
    const std::vector<plat::DamagedPicture> damaged =
        damaged_photos(files, *answer.checks, plat::PictureDepth::decoded);
    QString why;
    // Saved before the question is asked, so a cancelled intake still keeps its verdicts.
    const bool saved = answer.checks->save(&why);
    if (widgets) QApplication::restoreOverrideCursor();
    if (!saved) answer.unkept(why);
    if (damaged.empty()) return answer;
    for (const plat::DamagedPicture& d : damaged) answer.damaged << d.path;
    // Counts the files checked, not the damaged ones: one damaged photo out of two still gets
    // three buttons.
    const bool single = files.size() == 1;
    const int r = host.dialogs() ? host.dialogs()->question(damaged_photos_question(damaged, act, single),
                                                        single ? QStringLiteral("mbyes,mbno")
                                                               : QStringLiteral("mbyes,mbno,mbcancel"))
                               : 0;
    if (r == kAnswerYes)
        answer.choice = DamagedChoice::takeAll;
    else if (r == kAnswerNo && !single)
        answer.choice = DamagedChoice::skipDamaged;
    else
        answer.choice = DamagedChoice::cancel;
    return answer;
}

}  // namespace t4
