/*
 * Checks entered delivery data against the field rules and turns the problems into a report.
 * Stored data takes one path: check_form_input reads the records, split_edits_into_fields cuts
 * each edits string, and check_stored_fields collects message lines. Data on the shown screen
 * takes the other: check_edit_range calls check_edit_field, which also recolours the controls.
 * Both share check_field_value, the missing-entry test and check_length. The lines for stored data
 * are laid out by titled_report_lines, whose column positions the report window relies on when it
 * splits them again.
 */
#include "common/settings.h"
#include "common/mainsettings.h"
#include "common/textutil.h"
#include "inputassist/validation.h"

#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "common/userdialogs.h"
#include "inputassist/valuecheck.h"
#include "platform/errorchain.h"

namespace t4 {

const QString kListMark = QStringLiteral("\"!%");

// The question is ignored and the answer is false, so a check that fails through this report stays
// failed.
bool BoxReport::show(const QStringList& memo_lines, bool) {
    QStringList lines;
    for (const QString& l : memo_lines) lines << l.trimmed();
    if (box_) box_(lines.join(QLatin1Char('\r')));
    return false;
}

// The result is masked with question because the report window also answers true when its plain
// close button is pressed. Without the mask, closing a report would turn a failed check into a
// passed one.
bool show_input_error_report(InputErrorReport& report, const QStringList& memo_lines, bool question) {
    return report.show(memo_lines, question) && question;
}

namespace {

// Tests the start of the text only, so a necessity that goes on with further wording still counts
// as required.
bool is_required(const QString& k) {
    return k.startsWith(QStringLiteral("必須記入")) || k.startsWith(QStringLiteral("必須入力"));
}

const QString kRequiredMissing = QStringLiteral("必須記入ですが未入力です。");

// Appends the first length problem of the value; true when one was found.
bool check_length(int family, int screen, int field, const QString& value, const tautoinput& r, QStringList& list) {
    // In a multi-value field each part is measured on its own against mojisuu, so the joined text
    // may be longer. A part of exactly mojisuu passes, and the first part that is too long ends
    // the test, giving at most one line.
    const QStringList parts = is_multi_value_field(family, screen, field) ? split_values(value) : QStringList{value};
    for (const QString& p : parts)
        if (value_length(p, r.datahyougen) > r.mojisuu) {
            list.append(message_line(r.koumokumei, QStringLiteral("文字数が規定値の%1を超えています。").arg(r.mojisuu)));
            return true;
        }
    return false;
}

// Accepts both separators and cuts after the later one: in A/B\C.DWG they stand at 1 and 3, so the
// name starts at 4. With no separator the position is -1 and the whole text is returned.
QString file_name_part(const QString& path) {
    const int p = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(p + 1);
}

// The flag first stays true until a block with problems arrives, so records without problems leave
// neither a heading nor a blank line, and the blank line stands only between two blocks.
void append_block(QStringList& main, QStringList& block, const QString& name, bool& first) {
    if (block.isEmpty()) return;
    if (!first) main.append(QString());
    first = false;
    main.append(QStringLiteral("＜") + name + QStringLiteral("＞関係"));
    main.append(block);
}

}  // namespace

// The family changes the title for screens 1 and 7 only, and drawkind matters for screen 3 only. A
// screen or drawing kind not listed gives an empty title.
QString input_error_title(int family, int screen, int drawkind) {
    const bool national = family == 0;
    switch (screen) {
    case 1:
        return national ? QStringLiteral("業務管理ファイル(INDEX_D.XML)関係入力データエラー")
                        : QStringLiteral("業務管理ファイル(INDEX_ED.XML)関係入力データエラー");
    case 2: return QStringLiteral("報告書管理ファイル(.XML)関係入力データエラー");
    case 3:
        if (drawkind == 1) return QStringLiteral("図面管理ファイル(DRAWING.XML)関係入力データエラー");
        if (drawkind == 2) return QStringLiteral("発注図面管理ファイル(DRAWINGS.XML)関係入力データエラー");
        if (drawkind == 3) return QStringLiteral("完成図面管理ファイル(DRAWINGF.XML)関係入力データエラー");
        return QString();
    case 4: return QStringLiteral("写真属性情報ファイル(PHOTO.XML)関係入力データエラー");
    case 7:
        return national ? QStringLiteral("工事管理ファイル(INDEX_C.XML)関係入力データエラー")
                        : QStringLiteral("工事管理ファイル(INDEX_EC.XML)関係入力データエラー");
    case 8: return QStringLiteral("打合せ簿管理ファイル(MEET.XML)関係入力データエラー");
    case 9: return QStringLiteral("施工計画書管理ファイル(PLAN.XML)関係入力データエラー");
    case 10: return QStringLiteral("その他管理ファイル(OTHRS.XML)関係入力データエラー");
    case 12: return QStringLiteral("設備図書管理ファイル(FACILITY.XML)関係入力データエラー");
    default: return QString();
    }
}

QStringList input_error_report_lines(int family, int screen, int drawkind, const QStringList& list) {
    return titled_report_lines(input_error_title(family, screen, drawkind), list);
}

QStringList titled_report_lines(const QString& title, const QStringList& list) {
    QStringList all;
    all << QString(56, u'*') << title << QString(56, u'*') << QString()
        << message_line(QStringLiteral("＜＜入力項目＞＞"), QStringLiteral("＜＜エラー内容＞＞"));
    all << list;
    QStringList memo;
    for (const QString& line : all) {
        const int p = line.indexOf(QStringLiteral("  "));
        // message_line pads a label to 20 and adds two blanks, so the first double blank marks the
        // end of the label. A label of 3 gives p = 3 and the line stays whole; one of 25 gives p =
        // 25 and is split in two. The message then gets 24 blanks, the column where a short
        // label's message starts after the indent of 2. split_report_line recognises it by that
        // indent.
        if (p > 20) {  // an item name longer than 20 characters
            memo << QStringLiteral("  ") + line.left(p);
            QString msg = line.mid(p);
            while (msg.startsWith(u' ')) msg.remove(0, 1);
            memo << QString(24, u' ') + msg;
        } else {
            memo << QStringLiteral("  ") + line;
        }
    }
    return memo;
}

bool build_input_error_report(InputErrorReport& report, int family, int screen, int drawkind, bool question,
                              const QStringList& list) {
    return plat::guarded(10584, [&] {
        const QStringList memo = input_error_report_lines(family, screen, drawkind, list);
        return show_input_error_report(report, memo, question);
    });
}

// Returns as many fields as editsuu_table gives for the screen, whatever the string holds. With
// three fields, a#$b gives a, b and an empty one, while a#$b#$c#$d gives a, b and c and drops d. A
// screen outside 1..kScreenCount gives an empty list.
QStringList split_edits_into_fields(int screen, const QString& edits) {
    QStringList fields;
    QString rest = edits;
    const int n = (screen >= 1 && screen <= kScreenCount) ? editsuu_table[screen] : 0;
    for (int i = 0; i < n; ++i) {
        const int p = rest.indexOf(QStringLiteral("#$"));
        if (p < 0) {
            fields << rest;
            rest.clear();
            continue;
        }
        fields << rest.left(p);
        rest = rest.mid(p + 2);
    }
    return fields;
}

// The screen indexes the tables directly, so it must be a valid one. Field numbers start at 1 and
// the list at 0, hence f - 1; a field beyond the end of the list reads as empty. Fields without a
// rule are skipped.
void check_stored_fields(const FieldEngine& e, int screen, const QStringList& fields, QStringList& list) {
    const int family = e.guideline_family();
    for (int f = first_rule_field_table[screen]; f <= editsuu_table[screen]; ++f) {
        const tautoinput* r = field_rule(family, screen, f);
        if (!r) continue;
        const QString text = fields.value(f - 1);
        QStringList items;
        if (text.contains(kListMark)) {
            QString rest = text;
            int p;
            // The mark closes each item instead of standing between two: A"!%B"!% gives A and B,
            // with no empty third item that would be reported as missing.
            while ((p = rest.indexOf(kListMark)) >= 0) {
                items << rest.left(p);
                rest = rest.mid(p + kListMark.size());
            }
        } else {
            items << text;
        }
        for (const QString& raw : items) {
            const QString item = trim_spaces(raw);
            QString err;
            // Tests on one item are independent, so it can add more than one line. An empty item
            // has no characters to object to and is below any length limit, which leaves the
            // missing-entry line to report it.
            if (!check_field_value(family, item, screen, f, 0, 20, err)) list << err;
            if (item.isEmpty() && is_required(r->kinyuuhituyoudo))
                list << message_line(r->koumokumei, kRequiredMissing);
            if (check_length(family, screen, f, item, *r, list)) {
                // The length problem is already in the list here; for these fields of form 4 only
                // the log entry is left out.
                if (!(e.cur_formno == 4 && (f == 10 || f == 20 || f == 30))) {
                    const EngineField* c = (e.cur_formno >= 1 && f <= 100) ? e.cur_edit_controls[f] : nullptr;
                    append_log(QString::asprintf("文字数数数数数#2 formno=%d editno=%d ", e.cur_formno, f) +
                           (c ? c->text() : QString()));
                }
            }
        }
    }
}

// Each kind of screen has its own sign of an entry: an edits string of at least 10 characters, a
// document with an order number above 0, a drawing in the list, or a photo. Other screens pass.
bool is_anything_entered(int family, const DeliveryDataSource& src, int screen, int drawkind, InputErrorReport* report, bool question) {
    return plat::guarded(10582, [&] {
        bool entered = true;
        switch (screen) {
        case 1: case 7:
            entered = src.index_edits && src.index_edits(screen).size() >= 10;
            break;
        case 2: case 8: case 9: case 10: case 12: {
            int maxorder = 0;
            if (src.documents)
                for (const DocumentEntry& d : src.documents(screen)) maxorder = std::max(maxorder, d.order);
            entered = maxorder != 0;
            break;
        }
        case 3: {
            const auto list = src.drawings ? src.drawings(drawkind) : std::nullopt;
            // Having no list at all passes, as for a drawing kind without one; only a list that
            // exists and is empty counts as nothing entered.
            entered = !list || !list->isEmpty();
            break;
        }
        case 4: entered = src.any_photo_for_xml && src.any_photo_for_xml(); break;
        default: break;
        }
        if (entered) return true;
        if (report)
            return build_input_error_report(*report, family, screen, drawkind, question,
                                            {QStringLiteral("全く何も入力されていません。")});
        return false;
    });
}

bool check_form_input(const FieldEngine& engine, const DeliveryDataSource& src, int screen, int drawkind, const QString& name_filter,
                      InputErrorReport* report, bool question) {
    return plat::guarded(10583, [&] {
        QStringList main;
        bool first = true;
        const QString empty_line = message_line(QStringLiteral("全項目"), QStringLiteral("未入力です。"));
        switch (screen) {
        case 1: case 7:
            if (src.index_edits) check_stored_fields(engine, screen, split_edits_into_fields(screen, src.index_edits(screen)), main);
            break;
        case 2: case 8: case 9: case 10: case 12: {
            const QList<DocumentEntry> docs = src.documents ? src.documents(screen) : QList<DocumentEntry>();
            int maxorder = 0;
            for (const DocumentEntry& d : docs) maxorder = std::max(maxorder, d.order);
            // Documents are reported in the sequence of their order numbers, not as they are
            // stored. Where two share a number the first one found is checked, and one with order
            // 0 is not visited.
            for (int n = 1; n <= maxorder; ++n) {
                const DocumentEntry* doc = nullptr;
                for (const DocumentEntry& d : docs)
                    if (d.order == n) { doc = &d; break; }
                if (!doc) continue;  // a gap in the order numbers
                if (!name_filter.isEmpty() && name_filter != doc->name) continue;
                QStringList block;
                // A string shorter than 10 characters is reported with one line for the whole
                // record, instead of a line for each required field.
                if (doc->edits.size() >= 10)
                    check_stored_fields(engine, screen, split_edits_into_fields(screen, doc->edits), block);
                else
                    block << empty_line;
                append_block(main, block, doc->name, first);
            }
            break;
        }
        case 3: {
            const auto list = src.drawings ? src.drawings(drawkind) : std::nullopt;
            if (!list) break;
            for (const DrawingEntry& d : *list) {
                // The filter is compared with the stored file name including its folder; the
                // folder is cut off only for the heading of the block.
                if (!name_filter.isEmpty() && name_filter != d.filename) continue;
                QStringList block;
                if (d.edits.size() >= 10) {
                    const QStringList fields = split_edits_into_fields(3, d.edits);
                    // Index 1 is the drawing's second field, the life cycle. Its permitted letters
                    // depend on the drawing kind, which a field rule does not know, so it is
                    // tested here: S or D for kind 1, C for kinds 2 and 3.
                    const QString life = fields.value(1);
                    if (drawkind == 1 && life != QStringLiteral("S") && life != QStringLiteral("D"))
                        block << message_line(QStringLiteral("ライフサイクル"), QStringLiteral("入力データはD又はSでなければいけません。"));
                    if ((drawkind == 2 || drawkind == 3) && life != QStringLiteral("C"))
                        block << message_line(QStringLiteral("ライフサイクル"), QStringLiteral("入力データはCでなければいけません。"));
                    check_stored_fields(engine, 3, fields, block);
                } else {
                    block << empty_line;
                }
                append_block(main, block, file_name_part(d.filename), first);
            }
            break;
        }
        default: break;
        }
        if (main.isEmpty()) return true;
        if (report) return build_input_error_report(*report, engine.guideline_family(), screen, drawkind, question, main);
        return false;
    });
}

void check_edit_field(const FieldEngine& e, int screen, int field, QStringList& list) {
    plat::guarded(10586, [&] {
        const int family = e.guideline_family();
        EngineField* c = (field >= 1 && field <= 100) ? e.cur_edit_controls[field] : nullptr;
        const tautoinput* r = field_rule(family, screen, field);
        if (!c || !r) return;
        // The colour is reset before the tests, so a corrected field loses its error colour; each
        // failing test below sets it again. A field without a control or a rule returns earlier
        // and keeps its colour.
        c->setTextColor(engine_colours::valid);
        const QString value = trim_spaces(c->text());
        QString err;
        if (!check_field_value(family, value, screen, field, 0, 20, err)) {
            list << err;
            c->setTextColor(engine_colours::invalid);
        }
        if (value.isEmpty() && is_required(r->kinyuuhituyoudo)) {
            list << message_line(r->koumokumei, kRequiredMissing);
            c->setTextColor(engine_colours::invalid);
        }
        if (check_length(family, screen, field, value, *r, list)) {
            c->setTextColor(engine_colours::invalid);
            if (!(e.cur_formno == 4 && (field == 10 || field == 20 || field == 30)))
                append_log(QString::asprintf("文字数数数数数#3 formno=%d editno=%d ", e.cur_formno, field) + c->text());
        }
    });
}

// With report false the fields are still tested and recoloured, but the result is true whatever
// was found. With report true the range fails even when the engine has no dialogs to show the
// lines.
bool check_edit_range(const FieldEngine& e, int screen, int first, int last, bool report) {
    return plat::guarded(10585, [&] {
        QStringList list;
        for (int f = first; f <= last; ++f) check_edit_field(e, screen, f, list);
        if (report && !list.isEmpty()) {
            if (UserDialogs* d = e.dialogs) d->information(list.join(u'\r'));
            return false;
        }
        return true;
    });
}

}  // namespace t4
