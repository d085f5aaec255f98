#include "platform/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <utility>
#include <vector>

namespace plat {

namespace {

// The page fonts' names and the faces that stand for them here, in order of preference.
const std::vector<std::pair<QString, QStringList>>& substitutions() {
    static const std::vector<std::pair<QString, QStringList>> table = [] {
        const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
        const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
        const QStringList pgothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"),
                                  QStringLiteral("IPAGothic")};
        const QStringList pmincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAP明朝"),
                                  QStringLiteral("IPAMincho")};
        return std::vector<std::pair<QString, QStringList>>{
            {QStringLiteral("ＭＳ 明朝"), mincho},     {QStringLiteral("MS Mincho"), mincho},
            {QStringLiteral("ＭＳ Ｐ明朝"), pmincho},  {QStringLiteral("ＭＳ ゴシック"), gothic},
            {QStringLiteral("MS Gothic"), gothic},     {QStringLiteral("ＭＳ Ｐゴシック"), pgothic},
            {QStringLiteral("MS PGothic"), pgothic},   {QStringLiteral("MS UI Gothic"), pgothic}};
    }();
    return table;
}

// Where the machine offers no Japanese face, the fonts carried in the program's folder fonts/
// (the viewer's copy on a medium carries one): added to the application and named after every
// family the pages and the programs ask for, so that no text falls back to a face without kana
// and kanji. The families added; none when the machine has a Japanese face or nothing is carried.
QStringList useCarriedFonts() {
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) return {};
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    QStringList carried;
    for (const QFileInfo& fi : folder.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")},
                                                    QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(fi.filePath());
        if (id >= 0) carried << QFontDatabase::applicationFontFamilies(id);
    }
    carried.removeDuplicates();
    if (carried.isEmpty()) return {};
    for (const auto& [name, faces] : substitutions()) {
        QFont::insertSubstitutions(name, carried);
        for (const QString& face : faces)
            if (!carried.contains(face)) QFont::insertSubstitutions(face, carried);
    }
    return carried;
}

}  // namespace

void installFontSubstitutions() {
    for (const auto& [name, faces] : substitutions()) QFont::insertSubstitutions(name, faces);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        useCarriedFonts();
        QFont f(QStringLiteral("IPAPGothic"));
        f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
        f.setPointSize(QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 9);
        QGuiApplication::setFont(f);
    }
}

QStringList fontFamilies(const QString& name) {
    for (const auto& [page, faces] : substitutions())
        if (page.compare(name, Qt::CaseInsensitive) == 0) return faces;
    return {name};
}

QFont familyFont(const QString& name) {
    QFont f;
    f.setFamilies(fontFamilies(name));
    return f;
}

QString charactersWithoutGlyph(const QString& text, const QFont& font) {
    QString missing;
    QStringList seen;
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!QChar::isPrint(c) || QChar::isSpace(c) || seen.contains(one)) continue;
        seen << one;
        QTextLayout layout(one, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            if (run.glyphIndexes().contains(0)) {
                missing += one;
                break;
            }
    }
    return missing;
}

}  // namespace plat
