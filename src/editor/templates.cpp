/*
 * Names paper sizes, builds and splits template lines, writes them as CP932 files and lists the
 * templates of two folders. Saving runs every check before the file is touched: the line must be a
 * single line, and it must survive CP932 unchanged. When it does not, the page text is parsed into
 * a scratch engine to find the element to blame. Listing merges the user's folder with the shipped
 * one, and template_file later applies the same precedence to turn a listed name into a path.
 */
#include "editor/templates.h"

#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/pathutil.h"
#include "richtext/rtfruns.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace ed {

namespace {

// Both ends of each range are inclusive, and heights come before widths, the reverse of
// paper_name's parameters.
struct PaperRow {
    int h1, h2, w1, w2;
    const char16_t* name;
};

// Height range, width range, name.
constexpr PaperRow kPapers[] = {
    {105, 105, 148, 149, u"A6横"}, {148, 149, 105, 105, u"A6縦"}, {128, 129, 182, 182, u"B6横"},
    {182, 182, 128, 129, u"B6縦"}, {148, 149, 210, 210, u"A5横"}, {210, 210, 148, 149, u"A5縦"},
    {182, 182, 257, 257, u"B5横"}, {257, 257, 182, 182, u"B5縦"}, {210, 210, 296, 297, u"A4横"},
    {296, 297, 210, 210, u"A4縦"}, {257, 257, 363, 363, u"B4横"}, {363, 363, 257, 257, u"B4縦"},
    {296, 297, 419, 420, u"A3横"}, {419, 420, 296, 297, u"A3縦"},
};

}  // namespace

// The rounded sides must fall inside a row, with no further tolerance: 210.2 x 296.8 becomes 210 x
// 297 and matches the A4縦 row, while a width of 211 matches none. Swapping the two sides gives the
// 横 name instead.
QString paper_name(double widthmm, double heightmm) {
    const auto w = plat::delphi::round(widthmm);
    const auto h = plat::delphi::round(heightmm);
    for (const PaperRow& r : kPapers)
        if (h >= r.h1 && h <= r.h2 && w >= r.w1 && w <= r.w2) return QString::fromUtf16(r.name);
    return {};
}

// The sides are rounded as in paper_name, so the message shows the very numbers that were
// compared; each is padded to three characters.
QString paper_name_refusal(double widthmm, double heightmm) {
    return QStringLiteral("error #746  本ソフトでは扱えない用紙サイズです\r") +
           QStringLiteral("横%1mm  縦%2mm")
               .arg(plat::delphi::round(widthmm), 3)
               .arg(plat::delphi::round(heightmm), 3);
}

// The page text must not hold the separator itself, because split_template_line cuts at the first
// one it finds.
QString make_template_line(const QString& pagetext, const QString& second) {
    return pagetext + kTemplateSeparator + second;
}

// "abc$#&$dumystring" yields "abc". A line that begins with the separator still returns true, with
// an empty page text, so the result and not the text tells whether the separator was there.
bool split_template_line(const QString& line, QString& pagetext) {
    const qsizetype at = line.indexOf(kTemplateSeparator);
    if (at < 0) {
        pagetext.clear();
        return false;
    }
    pagetext = line.left(at);
    return true;
}

// "a.DVRT" stays as typed, "a" becomes "a.dvrt", and "a.dvr" becomes "a.dvr.dvrt".
QString with_template_extension(const QString& name) {
    return name.toLower().endsWith(kTemplateExtension) ? name : name + kTemplateExtension;
}

// The paper prefix may stand anywhere in the name, so "x-A4縦-1.dvrt" passes for A4縦. A folder
// called "A4縦-" does not help, since the path is stripped first. A paper without a name is refused
// whatever the file is called.
QString template_name_refusal(const QString& filename, const QString& papername) {
    const QString prefix = papername + QLatin1Char('-');
    if (!papername.isEmpty() && QFileInfo(filename).fileName().contains(prefix)) return {};
    return QStringLiteral("テンプレートファイル名の中に ") + prefix + QStringLiteral(" がないと受付られません。");
}

bool is_template_path(const QString& path) { return path.toLower().endsWith(kTemplateExtension); }

namespace {

// The first text of the page text that has a character CP932 lacks, named as the page-text
// writer names elements ("レイヤ2 の一行文字(1番)の文字列「…」の文字「…」…"); empty when none.
QString cp932_element_problem(const QString& pagetext) {
    // A separate engine takes the parsed page, so the page being edited stays as it is.
    pe::Engine scratch;
    try {
        pe::make_byougagamen_from_string(scratch, false, pagetext);
    } catch (const plat::Error&) {
        // Text that cannot be parsed has no element to name; the caller then falls back to naming
        // the character alone.
        return {};
    }
    const pe::Page* p = scratch.store.current();
    if (!p) return {};
    const QString font = QStringLiteral("フォント名"), text = QStringLiteral("文字列");
    // An empty result means the field is fine and is passed on without the location, so callers
    // can test it with isEmpty().
    const auto named = [](const QString& where, const QString& field, const QString& value) {
        const QString why = plat::cp932FieldProblem(field, value);
        return why.isEmpty() ? why : where + QStringLiteral("の") + why;
    };
    const auto where = [](int layer, const char16_t* kind, int n) {
        return QStringLiteral("レイヤ%1 の%2(%3番)").arg(layer).arg(QString::fromUtf16(kind)).arg(n);
    };
    // Layers and elements count from 1. The kinds are searched one after another, and the first
    // problem ends the search, with the font name reported before the text.
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        for (int e = 1; e <= p->moji->ll(k).count(); ++e) {
            const pe::tmoji& m = *p->moji->ll(k).at(e);
            for (const QString& why : {named(where(k, u"一行文字", e), font, m.fontname), named(where(k, u"一行文字", e), text, m.text)})
                if (!why.isEmpty()) return why;
        }
    }
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        for (int e = 1; e <= p->syamoji->ll(k).count(); ++e) {
            const pe::tsyamoji& m = *p->syamoji->ll(k).at(e);
            for (const QString& why : {named(where(k, u"斜方向文字", e), font, m.fontname), named(where(k, u"斜方向文字", e), text, m.text)})
                if (!why.isEmpty()) return why;
        }
    }
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        for (int e = 1; e <= p->tagyoumoji->ll(k).count(); ++e) {
            const QString& stored = p->tagyoumoji->ll(k).at(e)->mojiretu;
            // The stored form carries markup and font names besides the visible text, so it is
            // tested as a whole first and its runs are read only when it fails.
            if (plat::hasCp932Form(stored)) continue;
            // The text as it reads, else the stored form (a font name of its table).
            QString plain;
            try {
                // A break between runs becomes a space, so that the text quoted in the message
                // does not run together.
                for (const rtf::Run& r : rtf::readRuns(stored, rtf::Dialect::Drawing).runs)
                    plain += (r.cr ? QStringLiteral(" ") : QString()) + r.astring;
            } catch (const plat::Error&) {
            }
            const QString w = where(k, u"多行文字", e);
            const QString why = named(w, text, plain);
            return why.isEmpty() ? named(w, text, stored) : why;
        }
    }
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        for (int e = 1; e <= p->hyou->ll(k).count(); ++e) {
            const pe::thyou& h = *p->hyou->ll(k).at(e);
            const QString w = where(k, u"表", e);
            if (const QString why = named(w, font, h.fontname); !why.isEmpty()) return why;
            const QStringList cells = h.mojigun.split(QStringLiteral("$%#"));
            // At least one column is assumed, which keeps the division and remainder below from
            // dividing by zero.
            const int columns = std::max(h.retusuu, 1);
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // Cells are stored row by row: with 3 columns, index 4 gives 4 / 3 + 1 = row 2 and
                // 4 % 3 + 1 = column 2.
                const QString field = QStringLiteral("%1行%2列目の升目の文字列").arg(c / columns + 1).arg(c % columns + 1);
                if (const QString why = named(w, field, cells[c]); !why.isEmpty()) return why;
            }
        }
    }
    // Images are numbered through the whole page, so the message gives no layer.
    for (int g = 1; g <= p->gazou->nnsuu(); ++g)
        if (const QString why = named(QStringLiteral("%1番目の画像").arg(g), QStringLiteral("ファイル名"), p->gazou->nn(g)->filename);
            !why.isEmpty())
            return why;
    return {};
}

}  // namespace

void write_template_file(const QString& path, const QString& line) {
    // A template is read by its first line: a second one would be lost.
    if (const QString why = pe::pagetext_line_problem(line); !why.isEmpty())
        plat::fail(QStringLiteral("テンプレートファイル「%1」を保存できませんでした。\r").arg(QFileInfo(path).fileName()) + why);
    bool ok = true;
    QByteArray bytes = plat::toCp932(line, &ok);
    // A character CP932 changes (〜 to ～) would not read back as typed either.
    if (!ok || plat::firstCp932Unheld(line)) {
        QString pagetext;
        // A line without the separator is searched as if it were all page text.
        if (!split_template_line(line, pagetext)) pagetext = line;
        QString why = cp932_element_problem(pagetext);
        // Reached when no element could be blamed, for example when the page text did not parse or
        // the character stands in the second part.
        if (why.isEmpty())
            why = QStringLiteral("文字「%1」は Shift_JIS（CP932）にない文字のため保存できません。別の文字に替えてください。")
                      .arg(plat::firstWithoutCp932Form(line));
        plat::fail(QStringLiteral("このページにはテンプレートファイルに保存できない文字があります。\r") + why);
    }
    bytes += "\r\n";
    QString error;
    if (!plat::writeFileAtomic(path, bytes, &error))
        plat::fail(QStringLiteral("テンプレートファイル「%1」を保存できませんでした。\r%2").arg(path, error));
}

QStringList list_files_with_extension(const QString& folder, const QString& extension, bool* cut, int limit) {
    if (cut) *cut = false;
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList names;
    // Hidden and system files are listed too. The order by name decides which files remain when
    // the limit cuts the list; the collator sort below only arranges those.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QString ext = extension.toLower();
    for (const QFileInfo& fi : entries) {
        if (!fi.fileName().toLower().endsWith(ext)) continue;
        // ".dvr" must not match ".dvrt" and the reverse: the whole suffix is compared.
        if (QLatin1Char('.') + fi.suffix().toLower() != ext) continue;
        // Tested before appending, so *cut is set only if one more matching file exists: with a
        // limit of 2, two files leave it false and a third sets it.
        if (names.size() >= limit) {
            if (cut) *cut = true;
            break;
        }
        names << fi.fileName();
    }
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
    return names;
}

QStringList list_templates(const TemplateFolders& folders, bool* cut, int limit) {
    bool cutUser = false, cutShipped = false;
    // The user's names go in first, so they win both over shipped duplicates and when the limit is
    // reached.
    QStringList names = list_files_with_extension(folders.user, kTemplateExtension, &cutUser, limit);
    QSet<QString> taken;
    for (const QString& n : names) taken.insert(n.toLower());
    for (const QString& n : list_files_with_extension(folders.shipped, kTemplateExtension, &cutShipped, limit)) {
        // Duplicates are skipped before the limit is tested, so a hidden shipped template does not
        // count as cut off. With limit 3, user a and b, shipped B, c and d: B is skipped, c fills
        // the list and d sets the flag.
        if (taken.contains(n.toLower())) continue;
        if (names.size() >= limit) {
            cutShipped = true;
            break;
        }
        names << n;
    }
    if (cut) *cut = cutUser || cutShipped;
    // Shipped names were appended after the user's, so the merged list has to be sorted again.
    QCollator coll;
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
    return names;
}

QString template_file(const TemplateFolders& folders, const QString& name) {
    if (!folders.user.isEmpty()) {
        const QString own = plat::joinPath(folders.user, name);
        // Without a shipped folder the user's path is returned even if the file does not exist, so
        // the caller still has to handle a failed open.
        if (QFileInfo::exists(own) || folders.shipped.isEmpty()) return own;
    }
    return plat::joinPath(folders.shipped, name);
}

}  // namespace ed
