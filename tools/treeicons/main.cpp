// Draws the seventeen 16x16 pictures of the folder trees (album tree, template tree,
// classification tree) and writes them as <folder>/NN.png:
//   0, 1    the selected node, closed and open (grey)
//   2 .. 11 closed and open folders of the levels 0 to 4 (level mod 5), one colour a level
//   12 .. 16 style Ａ: levels 0 to 4 (大分類, 写真区分, 工種, 種別, 細別), a closed folder of the
//           level's colour holding a photo
// Each picture is drawn four times larger and reduced, so its edges are smooth.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kScale = 4;
constexpr int kSide = 16;

const QColor kOutline(0x30, 0x30, 0x30);
const QColor kLevelColours[5] = {QColor(0xE0, 0xA0, 0x20), QColor(0x3C, 0x9C, 0x3C), QColor(0x3A, 0x7A, 0xD8),
                                 QColor(0xC8, 0x44, 0x44), QColor(0x80, 0x4C, 0xC4)};
const QColor kSelected(0xB8, 0xB8, 0xB8);

QPainterPath closedBody() {
    QPainterPath p;
    p.moveTo(1, 3.5);
    p.lineTo(6, 3.5);
    p.lineTo(7.5, 5);
    p.lineTo(15, 5);
    p.lineTo(15, 14);
    p.lineTo(1, 14);
    p.closeSubpath();
    return p;
}

QPainterPath openFlap() {
    QPainterPath p;
    p.moveTo(4, 8);
    p.lineTo(15.5, 8);
    p.lineTo(13, 14);
    p.lineTo(1, 14);
    p.closeSubpath();
    return p;
}

QImage draw(const QColor& colour, bool open, bool photo) {
    QImage big(kSide * kScale, kSide * kScale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter g(&big);
        g.setRenderHint(QPainter::Antialiasing);
        g.scale(kScale, kScale);
        QPen pen(kOutline, 1.0);
        pen.setJoinStyle(Qt::RoundJoin);
        g.setPen(pen);
        g.setBrush(open ? colour.darker(125) : colour);
        g.drawPath(closedBody());
        if (open) {
            g.setBrush(colour.lighter(115));
            g.drawPath(openFlap());
        } else {
            // The fold of the cover.
            g.setPen(QPen(colour.lighter(140), 1.0));
            g.drawLine(QPointF(2, 6.5), QPointF(14, 6.5));
        }
        if (photo) {
            // A photo in the folder: a white card with a hill and a sun.
            g.setPen(QPen(kOutline, 0.8));
            g.setBrush(Qt::white);
            g.drawRect(QRectF(4.5, 7.5, 8, 5.5));
            g.setPen(Qt::NoPen);
            g.setBrush(colour.darker(150));
            QPainterPath hill;
            hill.moveTo(5, 12.6);
            hill.lineTo(8, 9.5);
            hill.lineTo(10, 11.2);
            hill.lineTo(11, 10.4);
            hill.lineTo(12.6, 12.6);
            hill.closeSubpath();
            g.drawPath(hill);
            g.setBrush(QColor(0xF0, 0x80, 0x20));
            g.drawEllipse(QPointF(10.8, 9), 0.9, 0.9);
        }
    }
    return big.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: treeicons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "treeicons: cannot make %s\n", argv[1]);
        return 1;
    }
    QImage images[17];
    images[0] = draw(kSelected, false, false);
    images[1] = draw(kSelected, true, false);
    for (int level = 0; level < 5; ++level) {
        images[2 + 2 * level] = draw(kLevelColours[level], false, false);
        images[3 + 2 * level] = draw(kLevelColours[level], true, false);
        images[12 + level] = draw(kLevelColours[level], false, true);
    }
    for (int i = 0; i < 17; ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')));
        if (!images[i].save(file, "PNG")) {
            std::fprintf(stderr, "treeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
