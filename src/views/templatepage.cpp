/*
 * Turns a template name into a path, starts a page of the engine's store from that template and
 * fills its text elements. A path from template_path or view_template_path goes to
 * new_template_page, and set_moji_text and set_moji_lines then write through moji_at. That order
 * matters: a write to an element the page does not have yet is dropped without a message.
 */
#include "views/templatepage.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/linereader.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {

QString template_folder(const QString& programfolder) {
    return plat::joinPath(programfolder, QStringLiteral("テンプレート"));
}

QString view_template_path(const QString& programfolder, const QString& usertemplatefolder, const QString& name) {
    if (!usertemplatefolder.isEmpty()) {
        const QString p = plat::joinPath(usertemplatefolder, name);
        if (QFileInfo(p).isFile()) return p;
        // The exact spelling was tried first, so this lookup runs just for names that differ in
        // case. If it fails too, the program's template is used.
        const QString ci = plat::findPathCaseInsensitive(p);
        if (!ci.isEmpty() && QFileInfo(ci).isFile()) return ci;
    }
    return template_path(programfolder, name);
}

QString template_path(const QString& programfolder, const QString& name) {
    const QString p = plat::joinPath(template_folder(programfolder), name);
    if (QFileInfo(p).isFile()) return p;
    const QString ci = plat::findPathCaseInsensitive(p);
    return (!ci.isEmpty() && QFileInfo(ci).isFile()) ? ci : p;
}

void new_template_page(pe::Engine& engine, const QString& templatepath, bool keep_page) {
    pe::PageStore& store = engine.store;
    if (!keep_page) store.currentpage += 1;
    // The new page becomes the last one, so pages numbered above it no longer count.
    store.pagecount = store.currentpage;
    const QString templatestring = plat::readCp932FirstLine(templatepath);
    store.prepare_1_page(store.currentpage);
    QString pagetext;
    // What follows the marker is ignored: "abc$#&$xyz" gives the page text "abc".
    const qsizetype at = templatestring.indexOf(QStringLiteral("$#&$"));
    if (at < 0)
        t4::program_dialogs().information(QStringLiteral("error #9977"));
    else
        pagetext = templatestring.left(at);
    if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(engine, false, pagetext, templatepath);
}

pe::tmoji* moji_at(pe::PageStore& store, int page, int layer, int number) {
    pe::Page* p = store.page(page);
    return p && p->moji ? p->moji->element(layer, number) : nullptr;
}

pe::tline* line_at(pe::PageStore& store, int page, int layer, int number) {
    pe::Page* p = store.page(page);
    return p && p->line ? p->line->element(layer, number) : nullptr;
}

void set_moji_text(pe::PageStore& store, int page, int layer, int number, const QString& value) {
    if (pe::tmoji* m = moji_at(store, page, layer, number)) m->text = pe::neutralise_pagetext_value(value);
}

void set_moji_lines(pe::PageStore& store, int page, int layer, int first, int maxlines, int width,
                    const QString& text) {
    QStringList lines;
    wrap_text_to_lines(text, maxlines, width, lines);
    // With first 4 and maxlines 3, elements 4 to 6 can be written. A shorter list leaves the
    // remaining elements as they were.
    for (int i = 0; i < lines.size() && i < maxlines; ++i) set_moji_text(store, page, layer, first + i, lines[i]);
}

}  // namespace viewer
