/*
 * Converts between the stored management value text and a table of five rows, and checks the table
 * before it is stored. Rows count from the top up to the first one without a name, a rule that
 * check_kanriti_rows enforces and build_kanriti relies on. The check has to pass before building,
 * because build_kanriti joins whatever it finds without testing it.
 */
#include "album/kanriti.h"

#include "common/textutil.h"
#include "ledger/photorecord.h"
#include "platform/delphi.h"

namespace t4 {

namespace {
const QString kSep = QStringLiteral("、");
const QString kDesign = QStringLiteral("：設計値");
const QString kMeasured = QStringLiteral(" 実測値");

// Trimming first makes a name of spaces count as empty.
KanritiRow trimmed(const KanritiRow& r) { return {trim_spaces(r.name), trim_spaces(r.design), trim_spaces(r.measured)}; }
}  // namespace

KanritiParse parse_kanriti(const QString& value, KanritiRows& rows) {
    rows = {};
    // The placeholder and an empty value are an empty table, not free text.
    if (value == placeholder::kanriti || value.isEmpty()) return KanritiParse::Parsed;
    const QStringList parts = value.split(kSep);
    // Counts the parts up to the first empty one, so a closing "、" does not add an item.
    int filled = 0;
    for (const QString& p : parts) {
        if (p.isEmpty()) break;
        ++filled;
    }
    for (int r = 0; r < 5 && r < parts.size(); ++r) {
        const QString& part = parts[r];
        if (part.isEmpty()) break;
        const int a = part.indexOf(kDesign);
        // The measured mark is searched for behind the design mark, so the length taken for the
        // design value below cannot be negative. "W：設計値400 実測値405" splits into W, 400 and 405.
        const int b = a < 0 ? -1 : part.indexOf(kMeasured, a + kDesign.size());
        if (a < 0 || b < 0) {
            rows = {};
            return KanritiParse::FreeText;
        }
        rows[r].name = part.left(a);
        rows[r].design = part.mid(a + kDesign.size(), b - a - kDesign.size());
        rows[r].measured = part.mid(b + kMeasured.size());
    }
    // Tested after the loop, so a malformed item among the first five reports FreeText even when
    // there are too many items.
    if (filled > 5) {
        rows = {};
        return KanritiParse::TooMany;
    }
    return KanritiParse::Parsed;
}

QString check_kanriti_rows(const KanritiRows& input) {
    KanritiRows rows;
    for (int i = 0; i < 5; ++i) rows[i] = trimmed(input[i]);
    // Stays 5 when all rows have a name; the loop over the rows below then has nothing to do.
    int firstEmpty = 5;
    for (int i = 0; i < 5; ++i) {
        if (rows[i].name.isEmpty()) {
            firstEmpty = i;
            break;
        }
        if (rows[i].design.isEmpty() || rows[i].measured.isEmpty())
            return QStringLiteral("%1行目には項目名が入力されていますが、その行には設計値と実測値が完全には入力されていません。").arg(i + 1);
        // The stored text joins the items with "、" and ends each name at "：設計値": a name
        // holding either would read back as another table.
        if (rows[i].name.contains(kSep) || rows[i].name.contains(kDesign))
            return QStringLiteral("%1行目の項目名には「、」と「：設計値」は使えません。").arg(i + 1);
    }
    // The message is given i, the one-based number of the row above the offending one. With row 2
    // empty and data in row 3, i is 2 and row 2 is named as lacking its name.
    for (int i = firstEmpty + 1; i < 5; ++i) {
        if (!rows[i].name.isEmpty() || !rows[i].design.isEmpty() || !rows[i].measured.isEmpty())
            return QStringLiteral("%1行目には項目名が入力されていません。この場合にはそれ以下の行にはデーターを入力してはいけません。").arg(i);
    }
    for (int i = 0; i < firstEmpty; ++i) {
        double v = 0;
        if (!plat::delphi::tryStrToFloat(input[i].design, v) || !plat::delphi::tryStrToFloat(input[i].measured, v))
            return QStringLiteral("入力エラー。%1行目の設計値や実測値は半角数値でなければなりません。").arg(i + 1);
    }
    return QString();
}

QString build_kanriti(KanritiRows& rows) {
    QString out;
    for (int i = 0; i < 5; ++i) {
        KanritiRow r = trimmed(rows[i]);
        if (r.name.isEmpty()) break;
        // Turns U+FF10 to U+FF19 into 0 to 9, in the name alone; other full-width characters stay.
        for (QChar& c : r.name)
            if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
        rows[i].name = r.name;
        if (i > 0) out += kSep;
        out += r.name + kDesign + r.design + kMeasured + r.measured;
    }
    return out;
}

// Does not trim, so a row holding just spaces counts as filled.
bool kanriti_rows_empty(const KanritiRows& rows) {
    for (const KanritiRow& r : rows)
        if (!r.name.isEmpty() || !r.design.isEmpty() || !r.measured.isEmpty()) return false;
    return true;
}

}  // namespace t4
