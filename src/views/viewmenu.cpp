/*
 * Builds the menu as a plain list of texts and turns a chosen text back into a template file and a
 * preview page. The item text is the only key: make_menu writes it with leading blanks for
 * indentation, and the lookups trim it and compare it with the sample table or use it as a file
 * name. A change to an item's wording therefore has to be made in the table as well.
 * load_preview_page finds the template through preview_template_path and draws it into the
 * engine's page store, whose former content is lost. page_showing_file only reads such a store.
 */
#include "views/viewmenu.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"
#include "platform/linereader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace viewer {

namespace {

constexpr int kMaxTemplateEntries = 10000;

QString u(const char16_t* s) { return QString::fromUtf16(s); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); }

// Name part of a path written with either separator, lower case.
QString lowerNamePart(const QString& path) {
    // Without a separator both searches give -1, so the mid below starts at 0 and takes the whole
    // text.
    const qsizetype at = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(at + 1).toLower();
}

// Fixed items and their sample templates, compared on the trimmed text.
struct sample {
    const char16_t* item;
    const char16_t* templ;
};
const sample kSamples[] = {
    {u"INDEX_C.XML", u"A4縦-INDEX_C.XML.dvrt"},
    {u"INDEX_EC.XML", u"A4縦-INDEX_C.XML.dvrt"},
    {u"INDEX_D.XML", u"A4縦-INDEX_D.XML.dvrt"},
    {u"REPORT.XML", u"A4縦-REPORT.XMLsample.dvrt"},
    {u"MEET.XML", u"A4縦-MEET.XMLsample.dvrt"},
    {u"PLAN.XML", u"A4縦-PLAN.XMLsample.dvrt"},
    {u"OTHRS.XML", u"A4縦-OTHRS.XMLsample.dvrt"},
    {u"FACILITY.XML", u"A4縦-FCLT.XMLsample.dvrt"},
    {u"DRAWING.XML(A4縦  5図面／頁)", u"A4縦-DRAWING.XMLsample.dvrt"},
    {u"DRAWINGS.XML(A4縦  5図面／頁)", u"A4縦-DRAWINGS.XMLsample.dvrt"},
    {u"DRAWINGF.XML(A4縦  5図面／頁)", u"A4縦-DRAWINGF.XMLsample.dvrt"},
    {u"DRAWING.XML(A3横 10図面／頁)", u"A3横-DRAWING.XMLsample.dvrt"},
    {u"DRAWINGS.XML(A3横 10図面／頁)", u"A3横-DRAWINGS.XMLsample.dvrt"},
    {u"DRAWINGF.XML(A3横 10図面／頁)", u"A3横-DRAWINGF.XMLsample.dvrt"},
    {u"A4縦  1写真／頁 その１", u"A4縦-PHOTO_P21P.XML.dvrt"},
    {u"A4縦  1写真／頁 その２", u"A4縦-PHOTO_P21PM.XML.dvrt"},
    {u"A4横  2写真／頁", u"A4横-PHOTO_P22P.XML.dvrt"},
    {u"A4縦  2写真／頁 その１", u"A4縦-PHOTO_P22P.XML.dvrt"},
    {u"A4縦  2写真／頁 その２", u"A4縦-PHOTO_P22PM.XML.dvrt"},
    {u"A4縦  3写真／頁 その１", u"A4縦-PHOTO_P23Psample1.XML.dvrt"},
    {u"A4縦  3写真／頁 その２", u"A4縦-PHOTO_P23Psample2.XML.dvrt"},
    {u"A4縦  3写真／頁 その３", u"A4縦-PHOTO_P23Psample3.XML.dvrt"},
    {u"A4縦  3写真／頁 その４", u"A4縦-PHOTO_P23Psample4.XML.dvrt"},
    {u"A4縦  5写真／頁", u"A4縦-PHOTO_P25P.XML.dvrt"},
    {u"A3横  6写真／頁 その１", u"A3横-PHOTO_P26P.XMLsample1.dvrt"},
    {u"A3横  6写真／頁 その２", u"A3横-PHOTO_P26P.XMLsample2.dvrt"},
    {u"A3横 10写真／頁", u"A3横-PHOTO_P2AP.XML.dvrt"},
    {u"A4縦__2写真／頁", u"A4縦-PHOTO_P22.XML.dvrt"},
    {u"A4縦__5写真／頁", u"A4縦-PHOTO_P25.XML.dvrt"},
    {u"A3横__5写真／頁", u"A3横-PHOTO_P25.XML.dvrt"},
    {u"A3横_10写真／頁", u"A3横-PHOTO_P2A.XML.dvrt"},
    {u"その他", u"A4横-写_真_画_像のみその他.dvrt"},
    {u"その他_", u"A4横-参_考_図のみその他.dvrt"},
    {u"ファイルリンクリスト", u"A4縦-filelinklist2.dvrt"},
};

}  // namespace

// Returns an empty text when there is nothing but blanks, which is how the blank separator rows of
// the menu come out.
QString trim_menu_text(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from])) ++from;
    while (to > from && isBlank(text[to - 1])) --to;
    return text.mid(from, to - from);
}

usertemplates list_user_templates(const QString& programfolder, const QString& usertemplatefolder) {
    usertemplates out;
    QStringList names = QDir(template_folder(programfolder)).entryList({QStringLiteral("*.dvrt")}, QDir::Files, QDir::Name);
    if (!usertemplatefolder.isEmpty()) {
        // A user file whose name is already listed, in whatever case, is not added again, so the
        // spelling from the program's folder stays.
        for (const QString& n : QDir(usertemplatefolder).entryList({QStringLiteral("*.dvrt")}, QDir::Files, QDir::Name))
            if (!names.contains(n, Qt::CaseInsensitive)) names << n;
        // Each folder came sorted, but the user's names were appended behind the others and have
        // to be merged into one order.
        names.sort();
    }
    if (names.size() > kMaxTemplateEntries) {
        t4::program_dialogs().information(QStringLiteral("error #51612"));
        names = names.mid(0, kMaxTemplateEntries);
    }
    for (const QString& file : names) {
        // The five characters cut off are ".dvrt"; what remains becomes the menu text, to which
        // preview_template_path adds the ending again.
        const QString name = file.left(file.size() - 5);
        // A name holding both words counts as a photo sheet, and one with neither is left out of
        // both lists.
        if (file.contains(QStringLiteral("写真画像")))
            out.photo << name;
        else if (file.contains(QStringLiteral("参考図")))
            out.drawing << name;
    }
    return out;
}

// The order here is the order on screen. One of these texts must equal kMenuDefaultItem including
// its blanks, since first_menu_row looks for that item untrimmed.
void add_photo_menu_items(QStringList& items, const usertemplates& templates) {
    static const char16_t* const kImageAndText[] = {
        u"  \u3000\u3000A4縦  1写真／頁 その１", u"  \u3000\u3000A4縦  1写真／頁 その２",
        u"  \u3000\u3000A4横  2写真／頁 ",       u"  \u3000\u3000A4縦  2写真／頁 その１",
        u"  \u3000\u3000A4縦  2写真／頁 その２", u"  \u3000\u3000A4縦  3写真／頁 その１",
        u"  \u3000\u3000A4縦  3写真／頁 その２", u"  \u3000\u3000A4縦  3写真／頁 その３",
        u"  \u3000\u3000A4縦  3写真／頁 その４", u"    \u3000A4縦  5写真／頁",
        u"  \u3000\u3000A3横  6写真／頁 その１", u"  \u3000\u3000A3横  6写真／頁 その２",
        u"    \u3000A3横 10写真／頁",
    };
    static const char16_t* const kTextOnly[] = {u"    \u3000A4縦__2写真／頁", u"    \u3000A4縦__5写真／頁",
                                                u"    \u3000A3横__5写真／頁", u"    \u3000A3横_10写真／頁"};
    items << QStringLiteral("  ＜PHOTO.XML 写真画像＋文字データ＞");
    for (const char16_t* s : kImageAndText) items << u(s);
    items << QStringLiteral("  ＜PHOTO.XML 文字データのみ＞");
    for (const char16_t* s : kTextOnly) items << u(s);
    items << QStringLiteral("  ＜PHOTO.XML 写真画像のみ＞");
    // The six blanks are indentation only and vanish in trim_menu_text before the file is looked
    // up.
    for (const QString& t : templates.photo) items << QStringLiteral("      ") + t;
    items << u(kMenuPhotoThumbnail);
    items << QStringLiteral("  ＜PHOTO.XML 参考図のみ＞");
    for (const QString& t : templates.drawing) items << QStringLiteral("      ") + t;
    items << u(kMenuDrawingThumbnail);
}

QStringList make_menu(const deliverystate& d, bool telecom, const usertemplates& templates) {
    auto has = [&](docfile f) { return d.xmlfileexists[size_t(f)]; };
    QStringList items;
    // The blank row and the heading occupy rows 0 and 1, so the index item lands in row 2, the row
    // first_menu_row falls back to.
    items << QString() << QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞");
    const bool design = d.flag_indexd;
    // The design flag is tested first, so telecom has an effect only for a delivery that is not
    // design work.
    items << (design ? QStringLiteral("  INDEX_D.XML")
                     : telecom ? QStringLiteral("  INDEX_EC.XML") : QStringLiteral("  INDEX_C.XML"));
    if (design && has(docfile::report)) items << QStringLiteral("  REPORT.XML");
    if (design && has(docfile::drawing))
        items << QStringLiteral("  DRAWING.XML(A4縦  5図面／頁)") << QStringLiteral("  DRAWING.XML(A3横 10図面／頁)");
    if (!design && has(docfile::drawings))
        items << QStringLiteral("  DRAWINGS.XML(A4縦  5図面／頁)") << QStringLiteral("  DRAWINGS.XML(A3横 10図面／頁)");
    if (!design && has(docfile::meet)) items << QStringLiteral("  MEET.XML");
    if (!design && has(docfile::plan)) items << QStringLiteral("  PLAN.XML");
    if (!design && has(docfile::drawingf))
        items << QStringLiteral("  DRAWINGF.XML(A4縦  5図面／頁)") << QStringLiteral("  DRAWINGF.XML(A3横 10図面／頁)");
    // The photo block is the one document block offered for both kinds of delivery.
    if (has(docfile::photo)) add_photo_menu_items(items, templates);
    if (!design && has(docfile::othrs)) items << QStringLiteral("  OTHRS.XML");
    if (!design && has(docfile::facility)) items << QStringLiteral("  FACILITY.XML");
    items << QString() << QStringLiteral("＜＜ユーティリティーズ＞＞") << QStringLiteral("　電子成果用ＣＤラベル印刷")
          << QStringLiteral("　ファイルリンクリスト");
    return items;
}

int first_menu_row(const QStringList& items, const QString& xmlmenuname) {
    const QString name = trim_menu_text(xmlmenuname);
    // An empty stored name is not searched for, because it would match the blank row 0.
    if (!name.isEmpty())
        for (int i = 0; i < items.size(); ++i)
            if (trim_menu_text(items[i]) == name) return i;
    const int fallback = items.indexOf(u(kMenuDefaultItem));
    if (fallback >= 0) return fallback;
    // A list of two rows gives 1, and an empty list gives -1, so the caller has to expect "no
    // row".
    return items.size() > 2 ? 2 : int(items.size()) - 1;
}

QString sample_template_name(const QString& item, bool indexd) {
    const QString name = trim_menu_text(item);
    // The label depends on the kind of delivery, so it is decided here and not in the fixed table.
    if (name == QStringLiteral("電子成果用ＣＤラベル印刷"))
        return indexd ? QStringLiteral("A4縦-labeld.dvrt") : QStringLiteral("A4縦-labelc.dvrt");
    for (const sample& s : kSamples)
        if (name == u(s.item)) return u(s.templ);
    return {};
}

QString preview_template_path(const QString& programfolder, const QString& item, bool indexd,
                              const QString& usertemplatefolder) {
    const QString name = trim_menu_text(item);
    // For a blank row the file name would be just ".dvrt", so the search for an own template is
    // left out.
    if (!name.isEmpty()) {
        const QString own = view_template_path(programfolder, usertemplatefolder, name + QStringLiteral(".dvrt"));
        if (QFileInfo(own).isFile()) return own;
    }
    const QString sampleName = sample_template_name(item, indexd);
    if (sampleName.isEmpty()) return {};
    const QString path = template_path(programfolder, sampleName);
    return QFileInfo(path).isFile() ? path : QString();
}

bool load_preview_page(pe::Engine& engine, const QString& programfolder, const QString& item, bool indexd,
                       const QString& usertemplatefolder) {
    pe::PageStore& st = engine.store;
    // The store is emptied before the template is looked for, so a return of false leaves one
    // blank page and not the preview of the item chosen before.
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 1;
    st.prepare_1_page(1);
    st.kakudaiflag = 0;
    const QString path = preview_template_path(programfolder, item, indexd, usertemplatefolder);
    if (path.isEmpty()) return false;
    // Only the first line of the template is read, and of it only the part before the marker
    // "$#&$" is page text.
    const QString line = plat::readCp932FirstLine(path);
    const qsizetype at = line.indexOf(QStringLiteral("$#&$"));
    if (at < 0) {
        t4::program_dialogs().information(QStringLiteral("error #9379"));
        return true;
    }
    const QString pagetext = line.left(at);
    // With the marker at the very start there is nothing to draw; the page stays empty and the
    // result is still true.
    if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(engine, false, pagetext, path);
    // The template is the one made for INDEX_C.XML, so one of its texts is replaced after drawing.
    // The comparison is untrimmed: the item has to arrive with the two leading blanks make_menu
    // gives it.
    if (item == QStringLiteral("  INDEX_EC.XML"))
        set_moji_text(st, 1, 7, 1, QStringLiteral("INDEX_EC.XML関係データ"));
    return true;
}

int page_showing_file(const pe::PageStore& store, const QString& targetfilename) {
    const QString target = lowerNamePart(targetfilename);
    // An empty name, as from a path ending in a separator, would match images without a file name.
    if (target.isEmpty()) return 0;
    for (int pg = 1; pg <= store.pagecount; ++pg) {
        const pe::Page* p = store.page(pg);
        // Pages and images are both counted from 1; a page that is absent or has no image list is
        // passed over.
        if (!p || !p->gazou) continue;
        for (int k = 1; k <= p->gazou->nnsuu(); ++k) {
            const pe::tgazou* g = p->gazou->nn(k);
            if (g && lowerNamePart(g->filename) == target) return pg;
        }
    }
    return 0;
}

}  // namespace viewer
