/*
 * Converts one stored polygon record to a Polygon and back. readPolygon walks the record once in a
 * fixed order: the vertex count, eleven fields for each vertex, four plain fields, then a last
 * field holding a "#"-separated list. writePolygon lays out the same order through RecordWriter,
 * so a change to one side needs the same change on the other. Fields are known by position alone,
 * and one field too few or too many shifts those after it.
 */
#include "tpage/polygonfile.h"

#include "tpage/objects.h"
#include "tpage/recordfields.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

namespace tp {
namespace {

// The "&$"-ended fields of a record, taken in turn as views of it.
class FieldScanner {
public:
    // The view does not own its text, so the record must outlive the scanner. An empty record
    // passes here and fails at the first next().
    explicit FieldScanner(QStringView record) : record_(record) {
        if (!record_.isEmpty() && !record_.endsWith(u"&$")) plat::fail(QStringLiteral("レコードの終わりがありません"));
    }
    QStringView next() {
        // An '&' without a '$' after it belongs to the field: "a&b&$" yields "a&b".
        qsizetype end = record_.indexOf(u'&', pos_);
        while (end >= 0 && end + 1 < record_.size() && record_[end + 1] != u'$') end = record_.indexOf(u'&', end + 1);
        if (end < 0 || end + 1 >= record_.size()) plat::fail(QStringLiteral("レコードの項目が足りません"));
        const QStringView f = record_.sliced(pos_, end - pos_);
        pos_ = end + 2;
        return f;
    }

private:
    QStringView record_;
    qsizetype pos_ = 0;
};

}  // namespace

Polygon readPolygon(const QString& recordIn, QStringList* messages) {
    return plat::guarded(11000, [&] {
        QStringView record = recordIn;
        // Text up to and including the marker is dropped; a record without the marker is read from
        // its start.
        if (const qsizetype at = record.indexOf(u"$\"f"); at >= 0) record = record.sliced(at + 3);
        FieldScanner fields(record);
        auto next = [&] { return fields.next(); };
        auto real = [&] { return plat::delphi::strToFloat(next()); };
        auto integer = [&] { return plat::delphi::strToInt(next()); };
        auto flag = [&] { return next() == u"true"; };
        Polygon g;
        const int count = integer();
        // Checked before the loop, so a damaged count stops the reading before any vertex is
        // taken.
        if (count < 0 || count > 10000) plat::fail(QStringLiteral("頂点の数 %1 は範囲外です").arg(count));
        for (int k = 0; k < count; ++k) {
            Vertex v;
            v.xx = real();
            v.yy = real();
            v.xc = real();
            v.yc = real();
            v.xm = real();
            v.ym = real();
            v.rmm = real();
            v.flagline = flag();
            v.flaghantokei = flag();
            v.linearcno = integer();
            // The eleventh field is taken and dropped to keep the position; writePolygon puts 0
            // there.
            next();
            g.p.push_back(v);
        }
        g.linewidth = real();
        g.linecolor = integer();
        g.brushcolor = integer();
        g.iti = integer();
        const QStringView last = next();
        // Without the list the polygon is still returned as active, its edit flag, dashes, brush
        // style, hatch values and block number at their defaults.
        if (!last.contains(u'#')) {
            if (messages) *messages << QStringLiteral("#8788");
        } else {
            const QList<QStringView> v = last.split(u'#');
            // n counts from 1, so num(8) is the list element with index 7. An entry past the end
            // reaches strToFloat as empty text; it is not replaced by 0.
            auto num = [&](int n) { return plat::delphi::strToFloat(v.value(n - 1)); };
            g.flagmyedit = v.value(0) == u"true";
            for (int j = 1; j <= 3; ++j) {
                // The two arrays alternate: j = 2 reads entries 4 and 5.
                g.jissen[j] = num(2 * j);
                g.kuuhaku[j] = num(2 * j + 1);
            }
            g.brushstyleno = plat::delphi::truncToInt(num(8));
            g.hatticolor0 = plat::delphi::truncToInt(num(9));
            g.hatticolor1 = plat::delphi::truncToInt(num(10));
            // Entry 11 is passed over; the writer fills it with "0".
            g.hattisenhabamm = num(12);
            g.hattipitchmm = num(13);
            g.blockno2 = plat::delphi::truncToInt(num(14));
        }
        g.active = true;
        return g;
    });
}

QString writePolygon(const Polygon& g) {
    RecordWriter w;
    w.integer(int(g.p.size()));
    for (const Vertex& v : g.p) {
        w.real(v.xx).real(v.yy).real(v.xc).real(v.yc).real(v.xm).real(v.ym).real(v.rmm);
        w.flag(v.flagline).flag(v.flaghantokei).integer(v.linearcno).integer(0);
    }
    w.real(g.linewidth).integer(g.linecolor).integer(g.brushcolor).integer(g.iti);
    // The list holds a '#' even when all its values are defaults, so the reader takes it as the
    // long form.
    QString last = (g.flagmyedit ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('#');
    for (int j = 1; j <= 3; ++j) last += numberText(g.jissen[j]) + QLatin1Char('#') + numberText(g.kuuhaku[j]) + QLatin1Char('#');
    for (const QString& v : {QString::number(g.brushstyleno), QString::number(g.hatticolor0), QString::number(g.hatticolor1),
                             QStringLiteral("0"), numberText(g.hattisenhabamm), numberText(g.hattipitchmm),
                             QString::number(g.blockno2)})
        last += v + QLatin1Char('#');
    w.text(last);
    return w.result();
}

}  // namespace tp
