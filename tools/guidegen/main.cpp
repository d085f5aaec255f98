// guidegen GUIDES OUT: turns the readable guide source into the guide data file.
#include "guidefile/guidefile.h"
#include "richtext/rtfruns.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

const QString kVersionLabel = QStringLiteral("3.69      -20190326");

QTextCharFormat baseFormat() {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("ＭＳ 明朝")});
    f.setFontPointSize(10);
    f.setFontWeight(QFont::Normal);
    return f;
}

// One guide text line into the document: "**" makes a title line, [[word]] a link word.
void addLine(QTextCursor& c, QString line, bool first) {
    // A new document already contains one empty block. Opening a block before each line but the
    // first avoids a stray empty paragraph.
    if (!first) c.insertBlock();
    if (line.startsWith(QLatin1String("**"))) {
        QTextCharFormat t = baseFormat();
        t.setFontFamilies({QStringLiteral("ＭＳ ゴシック")});
        t.setFontPointSize(12);
        t.setFontWeight(QFont::Bold);
        t.setForeground(Qt::blue);
        c.insertText(line.mid(2), t);
        // Titles leave here, so [[ ]] in a title stays as plain text.
        return;
    }
    // The match is non-greedy, so "[[a]] and [[b]]" gives two links and not one long one.
    static const QRegularExpression link(QStringLiteral("\\[\\[(.+?)\\]\\]"));
    int from = 0;
    for (auto it = link.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        c.insertText(line.mid(from, m.capturedStart() - from), baseFormat());
        QTextCharFormat l = baseFormat();
        l.setFontWeight(QFont::Bold);
        l.setFontUnderline(true);
        l.setForeground(QColor(0, 128, 0));
        c.insertText(m.captured(1), l);
        // In "see [[map]] now" the link ends at 11, so the next piece starts behind the closing
        // brackets.
        from = m.capturedEnd();
    }
    c.insertText(line.mid(from), baseFormat());
}

QString storedText(const QStringList& lines) {
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("ＭＳ 明朝"), 10));
    QTextCursor c(&doc);
    for (int i = 0; i < lines.size(); ++i) addLine(c, lines[i], i == 0);
    return rtf::writeStored(doc);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts and text documents are used.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: guidegen GUIDES OUT\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "guidegen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList source = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    guide::GuideTable table;
    // The empty first entry makes the first real link word number 1.
    table.linkwords << QString();
    // Course 0 means no guide header has been met; link lines count only until then.
    int course = 0, guideno = -1;
    QStringList text;
    QStringList fields;
    // Stores the guide gathered so far. It runs at each new header and once after the loop,
    // without which the last guide would be lost.
    auto finish = [&] {
        if (course < 1) return;
        while (!text.isEmpty() && text.last().trimmed().isEmpty()) text.removeLast();
        fields[guide::Text] = text.isEmpty() ? QString() : storedText(text);
        // Must precede the indexing below. Courses count from 1 but guide numbers index directly,
        // so "== 2 5" lands in courses[1][5].
        table.ensure(course, guideno);
        table.courses[course - 1][guideno] = fields;
        text.clear();
    };
    for (const QString& raw : source) {
        const QString line = raw.trimmed();
        // Applies inside guide text too, so no text line can begin with "#".
        if (line.startsWith(QLatin1Char('#'))) continue;
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (line.startsWith(QLatin1String("== "))) {
            finish();
            course = w.value(1).toInt();
            guideno = w.value(2).toInt();
            fields = guide::newGuideFields(course);
            fields[guide::Buttons] = QStringLiteral("閉じる");
            continue;
        }
        if (course < 1) {
            if (w.value(0) == QLatin1String("link")) table.linkwords << line.mid(5).trimmed();
            continue;
        }
        // Settings are recognised only until the first text line; after that a line starting with
        // "pos" is ordinary text.
        if (text.isEmpty() && w.value(0) == QLatin1String("pos")) {
            // The field holds the left position and the kind joined by "+". With "10+2", "pos 30"
            // gives "30+2" and "kind 4" then "30+4", so the two settings may come in either order.
            const int plus = fields[guide::Left].indexOf(QLatin1Char('+'));
            fields[guide::Left] = w.value(1) + (plus < 0 ? QString() : fields[guide::Left].mid(plus));
            fields[guide::Top] = w.value(2);
            fields[guide::Width] = w.value(3);
            fields[guide::Height] = w.value(4);
        } else if (text.isEmpty() && w.value(0) == QLatin1String("kind")) {
            fields[guide::Left] = fields[guide::Left].section(QLatin1Char('+'), 0, 0) + QLatin1Char('+') + w.value(1);
        } else if (text.isEmpty() && w.value(0) == QLatin1String("buttons")) {
            fields[guide::Buttons] = w.value(1);
        } else if (text.isEmpty() && w.value(0) == QLatin1String("panel")) {
            // Anything but "0", even a missing word, switches the panel on.
            fields[guide::LowerPanel] = w.value(1) == QLatin1String("0") ? QString() : QStringLiteral("1");
        } else if (text.isEmpty() && w.value(0) == QLatin1String("ptr")) {
            // Finds the first free pointer slot. When all are taken, n passes kPointerCount and
            // the line is ignored.
            int n = 1;
            while (n <= guide::kPointerCount && !fields[guide::pointerField(n, 0)].isEmpty()) ++n;
            for (int o = 0; o < 5 && n <= guide::kPointerCount; ++o) fields[guide::pointerField(n, o)] = w.value(1 + o);
        } else if (!line.isEmpty() || !text.isEmpty()) {
            // Blank lines before the text are skipped and those within it kept; finish removes the
            // trailing ones.
            text << line;
        }
    }
    finish();
    QString error;
    if (!guide::writeGuideFile(QString::fromLocal8Bit(argv[2]), table, kVersionLabel, &error)) {
        std::fprintf(stderr, "guidegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
