#include "tpage/objects.h"

#include "tpage/recordfields.h"

namespace tp {
namespace {

using plat::delphi::strToFloat;
using plat::delphi::strToInt;

const QString kMarker = QStringLiteral("(\\\"");

// The values of a "#"-closed group.
QStringList groupValues(const QString& f) { return f.split(QLatin1Char('#')); }

int intOrZero(const QString& s) { return s.isEmpty() || s == QLatin1String("dummy") ? 0 : strToInt(s); }
double realOrZero(const QString& s) { return s.isEmpty() ? 0 : strToFloat(s); }

QString group(std::initializer_list<QString> values) {
    QString out;
    for (const QString& v : values) out += v + QLatin1Char('#');
    return out;
}

}  // namespace

RecordWriter& RecordWriter::real(double v) { return text(numberText(v)); }

QString numberText(double v) {
    QString s = QString::number(v, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

Moji readMoji(const QString& record) {
    return plat::guarded(10958, [&] {
        RecordReader r(record);
        Moji m;
        m.leftmm = r.real();
        m.topmm = r.real();
        m.widthmm = r.real();
        m.fontname = r.field();
        m.fontsizemm = r.real();
        m.mode = r.integer();
        m.text = r.field();
        m.color = r.integer();
        m.styleno = r.integer();
        m.flagunderline = r.flag();
        m.juni = r.integer();
        const QString last = r.field();
        bool copyOffsets = true;
        if (!last.contains(QLatin1Char('#'))) {
            m.inputmode_index = strToInt(last.left(1));
        } else {
            const QStringList v = groupValues(last);
            m.inputmode_index = intOrZero(v.value(0));
            m.imemode_index = intOrZero(v.value(1));
            copyOffsets = v.value(2).isEmpty() || v.value(3).isEmpty();
            m.dxx[2] = realOrZero(v.value(2));
            m.dyy[2] = realOrZero(v.value(3));
            m.blockno2 = intOrZero(v.value(4));
            m.mojino_in_the_block = intOrZero(v.value(6));
            m.leftmmDirect = realOrZero(v.value(7));
            m.topmmDirect = realOrZero(v.value(8));
            m.widthmmDirect = realOrZero(v.value(9));
            m.fontsizemmDirect = realOrZero(v.value(10));
        }
        m.dxx[1] = r.real();
        m.dyy[1] = r.real();
        if (copyOffsets) {
            m.dxx[2] = m.dxx[1];
            m.dyy[2] = m.dyy[1];
        }
        m.active = true;
        return m;
    });
}

QString writeMoji(const Moji& m) {
    RecordWriter w;
    w.real(m.leftmm).real(m.topmm).real(m.widthmm).text(m.fontname).real(m.fontsizemm).integer(m.mode).text(m.text);
    w.integer(m.color).integer(m.styleno).flag(m.flagunderline).integer(m.juni);
    w.text(group({QString::number(m.inputmode_index), QString::number(m.imemode_index), numberText(m.dxx[2]),
                  numberText(m.dyy[2]), QString::number(m.blockno2), QString(), QString::number(m.mojino_in_the_block),
                  numberText(m.leftmmDirect), numberText(m.topmmDirect), numberText(m.widthmmDirect),
                  numberText(m.fontsizemmDirect)}));
    w.real(m.dxx[1]).real(m.dyy[1]);
    return w.result();
}

Syamoji readSyamoji(const QString& record) {
    return plat::guarded(11211, [&] {
        RecordReader r(record);
        Syamoji s;
        s.leftmm = r.real();
        s.topmm = r.real();
        s.kakudo = r.real();
        s.widthmm = r.real();
        s.widthmmhyouji = r.real();
        s.fontname = r.field();
        s.fontsizemm = r.real();
        s.text = r.field();
        s.color = r.integer();
        const QString last = r.field();
        if (last.contains(QLatin1Char('#'))) {
            const QStringList v = groupValues(last);
            s.styleno = strToInt(v.value(0));
            s.blockno2 = intOrZero(v.value(1));
        } else {
            s.styleno = strToInt(last);
        }
        s.active = true;
        return s;
    });
}

QString writeSyamoji(const Syamoji& s) {
    RecordWriter w;
    w.real(s.leftmm).real(s.topmm).real(s.kakudo).real(s.widthmm).real(s.widthmmhyouji).text(s.fontname);
    w.real(s.fontsizemm).text(s.text).integer(s.color);
    w.text(group({QString::number(s.styleno), QString::number(s.blockno2)}));
    return w.result();
}

Tagyoumoji readTagyoumoji(const QString& record) {
    return plat::guarded(11313, [&] {
        RecordReader r(record);
        Tagyoumoji t;
        t.x1mm = r.real();
        t.y1mm = r.real();
        t.x2mm = r.real();
        t.y2mm = r.real();
        t.mojiretu = r.field();
        t.flagunderline = r.flag();
        for (int j = 1; j <= 3; ++j) {
            t.jissen[j] = r.real();
            t.kuuhaku[j] = r.real();
        }
        t.linewidthmm = r.real();
        t.spacemm = r.real();
        t.spacemm2 = r.real();
        t.stdfontname = r.field();
        t.stdfontsizeindex = r.integer();
        t.underlinecolor = r.integer();
        t.pointerxmm = r.real();
        t.pointerymm = r.real();
        t.flagshowhaikei = r.flag();
        t.haikeicolor = r.integer();
        t.flagshowwaku = r.flag();
        t.wakucolor = r.integer();
        t.wakuwidthmm = r.real();
        t.inputmode_index = r.integer();
        t.dxx[1] = r.real();
        const QString last = r.field();
        if (!last.contains(QLatin1Char('#'))) {
            t.dyy[1] = strToFloat(last);
            t.dxx[2] = t.dxx[1];
            t.dyy[2] = t.dyy[1];
        } else {
            const QStringList v = groupValues(last);
            t.dyy[1] = realOrZero(v.value(0));
            t.heightmm2[1] = realOrZero(v.value(1));
            t.dxx[2] = realOrZero(v.value(2));
            t.dyy[2] = realOrZero(v.value(3));
            t.heightmm2[2] = realOrZero(v.value(4));
            if (!v.value(5).isEmpty()) t.x1mmDirect = strToFloat(v.value(5));
            if (!v.value(6).isEmpty()) t.y1mmDirect = strToFloat(v.value(6));
            if (!v.value(7).isEmpty()) t.x2mmDirect = strToFloat(v.value(7));
            if (!v.value(8).isEmpty()) t.y2mmDirect = strToFloat(v.value(8));
            if (!v.value(9).isEmpty()) t.blockno2 = strToInt(v.value(9));
        }
        t.active = true;
        return t;
    });
}

QString writeTagyoumoji(const Tagyoumoji& t) {
    RecordWriter w;
    w.real(t.x1mm).real(t.y1mm).real(t.x2mm).real(t.y2mm).text(t.mojiretu).flag(t.flagunderline);
    for (int j = 1; j <= 3; ++j) w.real(t.jissen[j]).real(t.kuuhaku[j]);
    w.real(t.linewidthmm).real(t.spacemm).real(t.spacemm2).text(t.stdfontname).integer(t.stdfontsizeindex);
    w.integer(t.underlinecolor).real(t.pointerxmm).real(t.pointerymm).flag(t.flagshowhaikei).integer(t.haikeicolor);
    w.flag(t.flagshowwaku).integer(t.wakucolor).real(t.wakuwidthmm).integer(t.inputmode_index).real(t.dxx[1]);
    w.text(group({numberText(t.dyy[1]), numberText(t.heightmm2[1]), numberText(t.dxx[2]), numberText(t.dyy[2]),
                  numberText(t.heightmm2[2]), numberText(t.x1mmDirect), numberText(t.y1mmDirect),
                  numberText(t.x2mmDirect), numberText(t.y2mmDirect), QString::number(t.blockno2)}));
    return w.result();
}

Rectangle readRectangle(const QString& record) {
    return plat::guarded(11074, [&] {
        RecordReader r(record);
        Rectangle c;
        c.x1mm = r.real();
        c.y1mm = r.real();
        c.x2mm = r.real();
        c.y2mm = r.real();
        c.wakuwidthmm = r.real();
        c.marumi = r.real();
        c.linecolor = r.integer();
        c.brushcolor = r.integer();
        const QString fill = r.field();
        if (const qsizetype hash = fill.indexOf(QLatin1Char('#')); hash >= 0) {
            c.brushstyleno = strToInt(fill.left(hash));
            c.flagdirect = fill.mid(hash + 1) == QLatin1String("true");
        } else {
            c.brushstyleno = strToInt(fill);
            c.flagdirect = c.brushstyleno < 0;
        }
        c.hattisenhabamm = r.real();
        c.hattipitchmm = r.real();
        c.blockno = r.integer();
        const QString block = r.field();
        if (block.contains(QLatin1Char('#'))) {
            const QStringList v = groupValues(block);
            c.blockname = v.value(0);
            c.mojisizetyousei = intOrZero(v.value(1));
            c.blockno2 = intOrZero(v.value(2));
            c.blockno_correct = intOrZero(v.value(3));
        } else {
            c.blockname = block;
        }
        c.active = true;
        return c;
    });
}

QString writeRectangle(const Rectangle& c) {
    RecordWriter w;
    w.real(c.x1mm).real(c.y1mm).real(c.x2mm).real(c.y2mm).real(c.wakuwidthmm).real(c.marumi);
    w.integer(c.linecolor).integer(c.brushcolor);
    w.text(QString::number(c.brushstyleno) + QLatin1Char('#') + (c.flagdirect ? QStringLiteral("true") : QStringLiteral("false")));
    w.real(c.hattisenhabamm).real(c.hattipitchmm).integer(c.blockno);
    w.text(group({c.blockname, QString::number(c.mojisizetyousei), QString::number(c.blockno2),
                  QString::number(c.blockno_correct)}));
    return w.result();
}

Ellipse readEllipse(const QString& record) {
    return plat::guarded(10254, [&] {
        RecordReader r(record);
        Ellipse e;
        e.x1mm = r.real();
        e.y1mm = r.real();
        e.x2mm = r.real();
        e.y2mm = r.real();
        e.wakuwidthmm = r.real();
        e.linecolor = r.integer();
        e.brushcolor = r.integer();
        e.brushstyleno = r.integer();
        e.hattisenhabamm = r.real();
        const QString last = r.field();
        if (last.contains(QLatin1Char('#'))) {
            const QStringList v = groupValues(last);
            e.hattipitchmm = strToFloat(v.value(0));
            e.blockno2 = intOrZero(v.value(1));
        } else {
            e.hattipitchmm = strToFloat(last);
        }
        e.active = true;
        return e;
    });
}

QString writeEllipse(const Ellipse& e) {
    RecordWriter w;
    w.real(e.x1mm).real(e.y1mm).real(e.x2mm).real(e.y2mm).real(e.wakuwidthmm).integer(e.linecolor);
    w.integer(e.brushcolor).integer(e.brushstyleno).real(e.hattisenhabamm);
    w.text(group({numberText(e.hattipitchmm), QString::number(e.blockno2)}));
    return w.result();
}

Hyou readHyou(const QString& record) {
    return plat::guarded(10571, [&] {
        RecordReader r(record);
        Hyou h;
        h.x1mm = r.real();
        h.y1mm = r.real();
        h.x2mm = r.real();
        h.y2mm = r.real();
        h.gyousuu = r.integer();
        h.retusuu = r.integer();
        h.rcolwidths = r.field();
        h.rrowheights = r.field();
        h.totalwidths = r.integer();
        h.totalheights = r.integer();
        h.wakumm = r.real();
        h.senmm = r.real();
        h.mojisizemm = r.real();
        const QString font = r.field();
        if (font.contains(QLatin1Char('#'))) {
            const QStringList v = groupValues(font);
            h.fontname = v.value(0);
            h.blockno2 = intOrZero(v.value(1));
        } else {
            h.fontname = font;
        }
        h.mojigun = r.field();
        h.active = true;
        return h;
    });
}

QString writeHyou(const Hyou& h) {
    RecordWriter w;
    w.real(h.x1mm).real(h.y1mm).real(h.x2mm).real(h.y2mm).integer(h.gyousuu).integer(h.retusuu);
    w.text(h.rcolwidths).text(h.rrowheights).integer(h.totalwidths).integer(h.totalheights);
    w.real(h.wakumm).real(h.senmm).real(h.mojisizemm).text(group({h.fontname, QString::number(h.blockno2)}));
    w.text(h.mojigun);
    return w.result();
}

Gazou readGazou(const QString& record, QStringList* messages) {
    return plat::guarded(10343, [&] {
        RecordReader r(record);
        Gazou g;
        g.leftmm = r.real();
        g.topmm = r.real();
        g.heightmm = r.real();
        g.ratio = r.real();
        g.kaitenindex = r.integer();
        g.widthmm = r.real();
        const QString name = r.field();
        if (const qsizetype at = name.indexOf(kMarker); at >= 0) {
            g.filename = name.left(at);
            g.kousyuno = strToInt(name.mid(at + kMarker.size()));
        } else {
            g.filename = name;
        }
        const QString hizuke = r.field();
        if (hizuke.contains(kMarker)) {
            if (messages) *messages << QStringLiteral("error #8778");
        } else {
            g.flaghizuke = hizuke == QLatin1String("true");
        }
        g.flagfilename_disp = r.flag();
        g.flagfilename_prnt = r.flag();
        g.flagwaku = r.flag();
        g.flaggazouchanged = r.flag();
        g.nomojino = r.integer();
        g.titlemojino = r.integer();
        g.tagyoumojino = r.integer();
        g.rleft = r.integer();
        g.rtop = r.integer();
        g.rright = r.integer();
        g.rbottom = r.integer();
        g.flagellipse = r.flag();
        g.flagstretch = r.flag();
        g.flagmotosyasin = r.flag();
        g.brightness = r.integer();
        g.haritukejun = r.integer();
        const QString last = r.field();
        if (!last.contains(QLatin1Char('#'))) {
            g.flagdone = last == QLatin1String("true");
        } else {
            const QStringList v = groupValues(last);
            g.flagdone = v.value(0) == QLatin1String("true");
            g.dxx[1] = realOrZero(v.value(1));
            g.dyy[1] = realOrZero(v.value(2));
            g.dxx[2] = v.value(3).isEmpty() ? g.dxx[1] : strToFloat(v.value(3));
            g.dyy[2] = v.value(4).isEmpty() ? g.dyy[1] : strToFloat(v.value(4));
            g.blockno2 = intOrZero(v.value(5));
        }
        g.active = true;
        return g;
    });
}

QString writeGazou(const Gazou& g) {
    RecordWriter w;
    w.real(g.leftmm).real(g.topmm).real(g.heightmm).real(g.ratio).integer(g.kaitenindex).real(g.widthmm);
    w.text(g.kousyuno >= 0 ? g.filename + kMarker + QString::number(g.kousyuno) : g.filename);
    w.flag(g.flaghizuke).flag(g.flagfilename_disp).flag(g.flagfilename_prnt).flag(g.flagwaku).flag(g.flaggazouchanged);
    w.integer(g.nomojino).integer(g.titlemojino).integer(g.tagyoumojino);
    w.integer(g.rleft).integer(g.rtop).integer(g.rright).integer(g.rbottom);
    w.flag(g.flagellipse).flag(g.flagstretch).flag(g.flagmotosyasin).integer(g.brightness).integer(g.haritukejun);
    w.text(group({g.flagdone ? QStringLiteral("true") : QStringLiteral("false"), numberText(g.dxx[1]), numberText(g.dyy[1]),
                  numberText(g.dxx[2]), numberText(g.dyy[2]), QString::number(g.blockno2)}));
    return w.result();
}

}  // namespace tp
