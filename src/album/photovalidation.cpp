/*
 * Checks photo records against the input rules of a guideline family and builds a text report by
 * page and slot. is_validdata picks the page range, photo_validation_report walks its records and
 * hands those marked for XML that hold a photo to checkRecord, and checkRecord passes single
 * values to checkValue, which appends messages to the slot's list. An empty report means that no
 * problem was found. photo_sheet_value_problem stands apart: it judges one typed text by what the
 * output formats can hold.
 */
#include "album/photovalidation.h"

#include "inputassist/autoinput.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <array>

namespace t4 {

namespace {

constexpr int kPhotoScreen = 4;
constexpr int kOthersScreen = 11;

bool isRequired(const QString& necessity) {
    const QString head = necessity.left(8);
    return head.startsWith(QStringLiteral("必須記入")) || head.startsWith(QStringLiteral("必須入力"));
}

// One value against the rule of (screen, field). kind 2 adds the drawing number to the labels.
void checkValue(int family, QString v, int screen, int field, int refno, QStringList& out) {
    // A field without a rule is not checked at all. One value can yield two messages, one from
    // check_field_value and one for its length.
    const tautoinput* rule = field_rule(family, screen, field);
    if (!rule) return;
    // The placeholder counts as no entry, so a required field still showing it is reported as
    // missing.
    if (v.contains(QStringLiteral("未入力)"))) v.clear();
    if (!v.isEmpty()) {
        QString err;
        if (!check_field_value(family, v, screen, field, refno, 20, err)) out.append(err);
        if (photo_value_length(v, rule->datahyougen) > rule->mojisuu)
            out.append(message_line(rule->koumokumei,
                                    QStringLiteral("文字数が規定値の%1を超えています。").arg(rule->mojisuu)));
    } else if (isRequired(rule->kinyuuhituyoudo)) {
        // Drawing fields pass a nonzero refno: the second drawing gets a 2 after its label.
        QString label = rule->koumokumei;
        if (refno != 0) label += QString::number(refno);
        out.append(message_line(label, QStringLiteral("必須記入ですが未入力です。")));
    }
}

QString othersItem(const QStringList& memo, const QString& label) {
    const QString head = label + QStringLiteral("：");
    // The first matching line wins. A missing item gives an empty text, which checkValue reports
    // when the rule requires an entry.
    for (const QString& line : memo)
        if (line.startsWith(head)) return line.mid(head.size());
    return QString();
}

void checkRecord(int family, const tsdata& r, const AlbumTree& tree, const LedgerServices& svc, QStringList& out) {
    // The order follows the field numbers 1 to 6 of the photo screen, since k picks both the value
    // and its rule.
    const std::array<const QString*, 6> values = {&r.nihongofilename, &r.title, &r.satueikasyo,
                                                  &r.daibunrui,       &r.kubun, &r.kanriti};
    for (int k = 1; k <= 6; ++k) checkValue(family, *values[k - 1], kPhotoScreen, k, 0, out);
    if (r.kousyuno > 0 && r.kousyuno < tree.count()) {
        const QString path = tree.getkousyu_sub(r.kousyuno, svc).kousyu;
        // Two marks separate three levels and pass; a third mark is reported.
        if (std::min<qsizetype>(path.count(QStringLiteral("■")), 3) > 2)
            out.append(message_line(QStringLiteral("工種・種別・細別"),
                                    QStringLiteral("\"道路土工■掘削工■土砂掘削\"のように含まれている■の数は２つ以下でなければいけません。")));
    }
    if (!r.daibunrui.isEmpty() && !r.daibunrui.contains(QStringLiteral("未入力")) &&
        !daibunruiWords().contains(r.daibunrui))
        out.append(message_line(QStringLiteral("写真-大分類"),
                                QStringLiteral("\"写真-大分類で規定されている以外のデータが入力されています。")));
    for (int i = 0; i < r.sankouzufilenamelist.size(); ++i) {
        // Drawing i is reported as number i + 1. value(i) gives an empty text when a name list is
        // shorter than the file list.
        if (svc.blank(r.sankouzufilenamelist[i])) continue;
        checkValue(family, r.sankouzunihongofilenamelist.value(i), kPhotoScreen, 7, i + 1, out);
        checkValue(family, r.sankouzutitlelist.value(i), kPhotoScreen, 8, i + 1, out);
    }
    const QStringList& labels = othersmemoLabels();
    for (int j = 1; j <= 8 && j <= labels.size(); ++j)
        checkValue(family, othersItem(r.othersmemolist, labels[j - 1]), kOthersScreen, j, 0, out);
}

}  // namespace

QStringList photo_validation_report(int family, const PhotoArray& photos, const AlbumTree& tree, const LedgerServices& svc,
                                    int first, int last, bool onlyCurrentPage) {
    QStringList report;
    bool firstError = true;
    static const std::array<QString, 3> headings = {QStringLiteral("＜上段写真関係＞"), QStringLiteral("＜中段写真関係＞"),
                                                    QStringLiteral("＜下段写真関係＞")};
    for (int p = first; p <= last; ++p) {
        std::array<QStringList, 3> slotLines;
        for (int s = 1; s <= 3; ++s) {
            // Slot 1 of page 2 is record 3 * 1 + 1 = 4. Positions without a record are passed
            // over.
            const tsdata* r = photos.sdata(3 * (p - 1) + s);
            if (!r || !r->flagXML || svc.blank(r->filename)) continue;
            checkRecord(family, *r, tree, svc, slotLines[s - 1]);
        }
        if (slotLines[0].isEmpty() && slotLines[1].isEmpty() && slotLines[2].isEmpty()) continue;
        // The column header goes out once, ahead of the first page with an error, so a run without
        // errors leaves the report empty.
        if (firstError) {
            firstError = false;
            if (!onlyCurrentPage) {
                const QString stars(56, u'*');
                report << stars << QStringLiteral("写真属性情報ファイル(PHOTO.XML)関係入力データエラー") << stars << QString();
            }
            report << message_line(QStringLiteral("＜＜入力項目＞＞"), QStringLiteral("＜＜エラー内容＞＞"));
        }
        const QString stars32(32, u'*');
        report << QString() << QStringLiteral("%1 Page %2 %1").arg(stars32).arg(p);
        bool firstBlock = true;
        for (int s = 0; s < 3; ++s) {
            if (slotLines[s].isEmpty()) continue;
            if (!firstBlock) report << QString();
            firstBlock = false;
            report << headings[s];
            for (int i = 0; i < slotLines[s].size(); ++i) {
                // A slot shows at most six messages: the notice takes the place of the seventh and
                // the rest, while exactly six appear without it.
                if (i == 6) {
                    report << QStringLiteral("**************未だエラーがありますが表示を省略します。**************");
                    break;
                }
                report << slotLines[s][i];
            }
        }
    }
    return report;
}

bool is_validdata(int family, const PhotoArray& photos, const AlbumTree& tree, const LedgerServices& svc,
                  bool flagonlycurrentpage, InputErrorReport* window, bool flagselect) {
    return plat::guarded(10590, [&] {
        const int first = flagonlycurrentpage ? photos.currentsyasinpage : 1;
        // Three records make a page: 12 records give pages 1 to 4.
        const int last = flagonlycurrentpage ? photos.currentsyasinpage : photos.sdatasuu / 3;
        const QStringList report = photo_validation_report(family, photos, tree, svc, first, last, flagonlycurrentpage);
        if (report.isEmpty()) return true;
        if (!window) return false;
        QStringList memo;
        for (const QString& l : report) memo << QStringLiteral("  ") + l;
        // With flagselect false the errors cannot be waved through: the result is false whatever
        // the window returns.
        return window->showTellingOpen(QStringLiteral("error #8342-1"), memo, flagselect) && flagselect;
    });
}

QString photo_sheet_value_problem(int k, const QString& text) {
    // The position in this table is the field number k, so the order must not change.
    static constexpr RecordValue values[] = {RecordValue::othersmemo,  RecordValue::nihongofilename, RecordValue::title,
                                             RecordValue::satueikasyo, RecordValue::daibunrui,       RecordValue::kubun,
                                             RecordValue::kanriti,     RecordValue::sankouzuNihongo, RecordValue::sankouzuTitle};
    if (k < 0 || k > 8) return {};
    if (k > 0) return recordValueProblem(values[k], text);
    // Each memo line is judged by itself, and the first problem found is returned.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (const QString why = recordValueProblem(values[0], line); !why.isEmpty()) return why;
    return {};
}

}  // namespace t4
