/*
 * Builds thumbnail sheets in the engine's page store in two ways. The template way reads a page
 * text, takes its pictures as places and parses the same text again for each further page; the
 * grid way computes the cells from a layout and appends pictures, captions and header itself. A
 * grid layout comes from checkk, is sized by thumb_cell_size and drawn page by page by
 * create_byougayouso_and_setdata, with one thumbbuild carried through all pages. The same page
 * builder, in its flagyousiki mode, lays out the blank sheet that write_template_file saves as a
 * template. Store and delivery data are shared, so building a sheet replaces the pages built
 * before.
 */
#include "views/thumbpages.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/linereader.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "views/phototext.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"
#include "platform/userfile.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace viewer {
namespace {

const QString kFont = QStringLiteral("ＭＳ 明朝");
// Stands in for the second and later caption lines on a template page.
const QString kStars = QStringLiteral("***********************");
constexpr double kLinePitch = 3.5;  // caption line height (mm)
constexpr double kHeadRoom = 15;    // header band above the grid (mm)

QString projectName(const deliverystate& d) {
    return d.flag_indexd ? d.xmlindexdfunc.gyoumumeisyou : d.xmlindexcfunc.koujimeisyou;
}

// Appends a one-line text to a layer and gives nullptr when the layer takes no more. The value is
// neutralised here, so callers can pass delivery data as it is without its separators breaking the
// page text.
pe::tmoji* addMoji(pe::Page& pg, int layer, double left, double top, double width, double size, int mode,
                   const QString& text, int color = 0) {
    pe::tmoji* m = pg.moji->ll(layer).append();
    if (!m) return nullptr;
    m->leftmm = left;
    m->topmm = top;
    m->widthmm = width;
    m->fontsizemm = size;
    m->fontname = kFont;
    m->mode = mode;
    m->text = pe::neutralise_pagetext_value(text);
    m->color = color;
    m->active = true;
    return m;
}

void addMarkerLine(pe::Page& pg, double W, double y) {
    pe::tline* l = pg.line->ll(5).append();
    if (!l) return;
    l->startxmm = 0.5 * W;
    l->endxmm = 0.8 * W;
    l->startymm = l->endymm = y;
    l->color = 16777214;  // almost white: unseen on paper, still part of the sheet's extent
    l->width = 0.1;
    l->jissen[1] = 100;
    l->active = true;
}

// Height / width of a picture as it is shown (EXIF rotation applied); 0 when unreadable.
double pictureRatio(const QString& path) {
    QImageReader r(plat::regularFileOnly(path));
    QSize s = r.size();
    if (!s.isValid() || s.width() <= 0 || s.height() <= 0) return 0;
    // size() reports the stored picture without its rotation. The flag is also part of the 270
    // degree and the mirrored quarter turns, so the sides are swapped for those too: 4000 × 3000
    // turned by 90 degrees gives 4000 / 3000 = 1.33.
    if (r.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    return double(s.height()) / double(s.width());
}

void fitPicture(pe::tgazou& g, double x, double y, const thumbcell& c, double ratio, double extraTop) {
    // A picture that cannot be measured fills the cell (the page draws it fitted anyway).
    const double a = ratio > 0 ? ratio : 0.75;
    // Cells are 4:3, so a ratio above 0.75 means the height is the limit. In a 40 × 30 cell a
    // ratio of 4/3 gives a width of 22.5, and the picture moves right by 8.75 to stand in the
    // middle.
    if (a > 0.75) {
        g.heightmm = c.ph;
        g.widthmm = c.ph / a;
        g.leftmm = x + (c.pw - c.ph / a) / 2;
        g.topmm = y + extraTop;
    } else {
        // Here the width is the limit and the spare height is halved. In a 40 × 30 cell a ratio of
        // 0.5 gives a height of 20 and a top of y + 5.5; extraTop plays no part in this branch.
        g.widthmm = c.pw;
        g.heightmm = c.pw * a;
        g.leftmm = x;
        g.topmm = y + (c.ph - c.pw * a) / 2 + 0.5;
    }
}

// Leaves active alone: create_label_gazou sets it once the cell's content is known.
pe::tgazou* newPicture(pe::Page& pg) {
    pe::tgazou* g = pg.gazou->append();
    if (!g) return nullptr;
    g->kaitenindex = 0;
    g->rleft = g->rtop = g->rright = g->rbottom = -1;
    return g;
}

// One cell: the picture and its caption lines.
void create_label_gazou(deliverystate& d, pe::Page& pg, const thumblayout& lay, const thumbcell& c, double x, double y,
                        int index, bool flagyousiki, thumbbuild& result) {
    const bool drawing = lay.kind == thumbkind::drawing;
    const int n = lay.lines();
    // The picture is appended before its file is looked up, so a missing file still uses up a
    // picture number and later pictures keep the number of their cell.
    pe::tgazou* g = newPicture(pg);
    if (!g) return;
    // Caption lines sit below the picture on layer 5, counted from 0. With a picture height of 30
    // the first starts at y + 30.5 and the second at y + 34.
    const auto label = [&](int m, const QString& text, int color = 0) {
        addMoji(pg, 5, x, y + c.ph + m * kLinePitch + 0.5, c.pw, kLinePitch, 2, text, color);
    };
    if (flagyousiki) {
        g->leftmm = x;
        g->topmm = drawing ? y + 0.5 : y;
        g->widthmm = c.pw;
        g->heightmm = c.ph;
        g->flagwaku = drawing;
        g->active = true;
        for (int m = 0; m < n; ++m) {
            if (m > 0) {
                label(m, kStars);
                continue;
            }
            // Counted before the label itself is added, so the number is that of the text element
            // about to be made. With four lines per cell the first two photo cells read
            // P0000001.JPG and P0000005.JPG; with two lines, drawings read D0000001.TIF and
            // D0000003.JPG.
            const int no = pg.moji->ll(5).count() + 1;
            const QString ext = !drawing ? QStringLiteral(".JPG")
                                         : (index % 2 == 1 ? QStringLiteral(".JPG") : QStringLiteral(".TIF"));
            label(0, (drawing ? QStringLiteral("D") : QStringLiteral("P")) + QStringLiteral("%1").arg(no, 7, 10, QLatin1Char('0')) + ext);
        }
        return;
    }
    QString name;
    const tsdata* photo = nullptr;
    if (drawing) {
        name = d.sankouzulist.value(index).mid(2);
    } else {
        // Unlike value(), this access is not range checked. The caller has to skip cells beyond
        // the last item, as create_byougayouso_and_setdata does outside the flagyousiki mode.
        photo = &d.xmlphotofunc.xmlsdata[size_t(index)];
        name = photo->syasinfilemei;
    }
    QString full;
    // A missing file does not stop a grid sheet; the name is collected and reported after the last
    // page. Sheets from a template stop at the first one instead.
    if (!getfullpicdrafilemei(d, name, full)) {
        result.missing << name;
        return;  // the cell stays empty: its picture inactive, no captions
    }
    fitPicture(*g, x, y, c, pictureRatio(full), drawing ? 0.5 : 0.0);
    g->filename = full;
    g->flagwaku = drawing;
    g->active = true;
    if (drawing) {
        label(0, name);
        label(1, d.sankouzuphotonolist.value(index));
        return;
    }
    for (int m = 0; m < n; ++m) {
        const QString& item = lay.items[m];
        // The flag, not the content of the lists, tells whether the folder was read, so a delivery
        // without links is not read again for every caption.
        if (is_filelink_item(item) && !result.linksread) {
            readfilelist(d.deliveryfolder, result.links);
            result.linksread = true;
        }
        label(m, get_text(*photo, item, lay.itemnames, result.links), item == QStringLiteral("参考図数") ? 16711935 : 0);
    }
}

int itemCount(const deliverystate& d, thumbkind kind) {
    return kind == thumbkind::drawing ? int(d.sankouzulist.size()) : d.xmlphotofunc.xmlsdatasuu();
}

}  // namespace

// ---- Sheets from a user template ----

namespace {

QString workType(const tsdata& p) {
    // Each level is added just when the one above it is filled: kousyu A, syubetu B and saibetu C
    // give "A・B・C", but without B the result is "A" and C is dropped.
    if (p.kousyu.isEmpty()) return QString();
    QString s = p.kousyu;
    if (!p.syubetu.isEmpty()) {
        s += QStringLiteral("・") + p.syubetu;
        if (!p.saibetu.isEmpty()) s += QStringLiteral("・") + p.saibetu;
    }
    return s;
}

// Removes the template's sample captions but keeps the elements, so places that get no item show
// no text. Elements are counted from 1.
void emptyLayer5Texts(pe::Page& pg) {
    auto& texts = pg.moji->ll(5);
    for (int k = 1; k <= texts.count(); ++k) texts.at(k)->text.clear();
}

// Photo and drawing sheets differ only in their captions and messages.
bool prepareFromTemplate(deliverystate& d, pe::Engine& engine, const QString& templatepath, bool drawing, QString* stoppedat) {
    if (stoppedat) stoppedat->clear();
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    st.currentpage = 1;
    st.pagecount = 1;
    // Kept outside the try block because each further page is parsed from this same text.
    QString pagetext;
    try {
        const QString line = plat::readCp932FirstLine(templatepath);
        const qsizetype at = line.indexOf(QStringLiteral("$#&$"));
        if (at < 0)
            t4::program_dialogs().information(QStringLiteral("error #9379"));
        else
            pagetext = line.left(at);
        // The page's containers must exist before the page text is read into them.
        st.prepare_1_page(1);
        if (!pagetext.isEmpty()) pe::make_byougagamen_from_string(engine, false, pagetext, templatepath);
    } catch (const plat::Error& e) {
        t4::program_dialogs().information(e.message());
        return false;
    }
    pe::Page* first = st.page(1);
    const int places = first->gazou->nnsuu();
    // A template without the marker ends here too, after its own message, as no picture was read.
    // The check also keeps the division below from dividing by zero.
    if (places <= 0) {
        t4::program_dialogs().information(QStringLiteral("この様式には写真や参考図を置く画像が１つもありませんので、サムネールの様式として使えません。\n") +
                         QFileInfo(templatepath).fileName());
        return false;
    }
    // Caption lines per place, rounded down: 20 texts on 5 places give 4 each, while 22 also give
    // 4 and the last two stay blank.
    const int m = first->moji->ll(5).count() / places;
    emptyLayer5Texts(*first);

    const int count = itemCount(d, drawing ? thumbkind::drawing : thumbkind::photo);
    int place = places;  // starts beyond the last place
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        if (++place > places) {
            // The first item just resets place to 1, since page 1 was already made above. Later
            // items that find the page full open a new one.
            if (i > 0) {
                // Reaching the limit ends the loop but not the build: ok stays true and the pages
                // made so far are still numbered below.
                if (st.currentpage + 1 > pe::kMaxPages) {
                    t4::program_dialogs().information(QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降の%2は表示しません。")
                                         .arg(pe::kMaxPages)
                                         .arg(drawing ? QStringLiteral("参考図") : QStringLiteral("写真")));
                    break;
                }
                st.currentpage += 1;
                st.pagecount = st.currentpage;
                st.prepare_1_page(st.currentpage);
                pe::make_byougagamen_from_string(engine, false, pagetext);
                emptyLayer5Texts(*st.current());
            }
            place = 1;
        }
        pe::Page* pg = st.current();
        QString name;
        for (int k = 1; k <= m; ++k) {
            QString text;
            if (drawing) {
                name = d.sankouzulist[i].mid(2);
                text = k == 1 ? name : d.sankouzuphotonolist.value(i);
            } else {
                const tsdata& p = d.xmlphotofunc.xmlsdata[size_t(i)];
                // The order of these cases is the one template_contents_refusal demands at
                // registration. A photo template with more than four lines per place gets empty
                // text in the others.
                switch (k) {
                case 1: text = p.syasinfilemei; break;
                case 2: text = p.syasintitle; break;
                case 3: text = workType(p); break;
                case 4: text = p.satueikasyo; break;
                default: break;
                }
            }
            if (pe::tmoji* t = pg->moji->ll(5).at((place - 1) * m + k)) t->text = pe::neutralise_pagetext_value(text);
        }
        name = drawing ? d.sankouzulist[i].mid(2) : d.xmlphotofunc.xmlsdata[size_t(i)].syasinfilemei;
        QString full;
        // The captions of this item are already written, so the last page shows them beside a
        // picture whose filename was not set.
        if (!getfullpicdrafilemei(d, name, full)) {
            t4::program_dialogs().information((drawing ? QStringLiteral("error #333b filename=") : QStringLiteral("error #333a filename=")) + name);
            if (stoppedat) *stoppedat = name;
            ok = false;
            break;
        }
        // Position and size stay as the template gives them; the grid's fitPicture is not used
        // here.
        if (pe::tgazou* g = pg->gazou->nn(place)) g->filename = full;
    }
    // Page numbers wait until now because the total is known just after the loop. They are written
    // after an early stop as well, so the pages that stay are complete.
    const QString project = projectName(d);
    for (int p = 1; p <= st.pagecount; ++p) {
        set_moji_text(st, p, 9, 1, QStringLiteral("(%1/%2)").arg(p).arg(st.pagecount));
        set_moji_text(st, p, 8, 1, project);
    }
    return ok;
}

}  // namespace

bool prepare_thumbnail(deliverystate& d, pe::Engine& engine, const QString& templatepath, QString* stoppedat) {
    return prepareFromTemplate(d, engine, templatepath, false, stoppedat);
}

bool prepare_thumbnail2(deliverystate& d, pe::Engine& engine, const QString& templatepath, QString* stoppedat) {
    return prepareFromTemplate(d, engine, templatepath, true, stoppedat);
}

// ---- Grid sheets ----

bool paper_size_mm(const QString& yousi, const QString& tateyoko, double& w, double& h) {
    struct Paper {
        const char* name;
        double shortmm, longmm;
    };
    static const Paper papers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"B5", 182, 257}, {"B4", 257, 363}};
    for (const Paper& p : papers) {
        if (yousi != QLatin1String(p.name)) continue;
        // Any value other than "縦" gives the landscape size: A4 with "縦" is 210 × 297, otherwise
        // 297 × 210. For an unknown paper w and h are left untouched.
        const bool tate = tateyoko == QStringLiteral("縦");
        w = tate ? p.shortmm : p.longmm;
        h = tate ? p.longmm : p.shortmm;
        return true;
    }
    return false;
}

thumbcheck checkk(const thumbinput& in, thumbkind kind) {
    using plat::delphi::tryStrToFloat;
    thumbcheck r;
    thumblayout& lay = r.layout;
    lay.kind = kind;
    // The first failing check decides the message. The layout may then be partly filled, so it may
    // be used just when ok is set.
    if (!tryStrToFloat(in.left, lay.leftmm) || !tryStrToFloat(in.upper, lay.topmm) ||
        !tryStrToFloat(in.right, lay.rightmm) || !tryStrToFloat(in.lower, lay.bottommm)) {
        r.message = QStringLiteral("余白入力ミス。半角実数でない所があります。");
        return r;
    }
    if (!tryStrToFloat(in.spacex, lay.gx) || !tryStrToFloat(in.spacey, lay.gy)) {
        r.message = QStringLiteral("最小間隔入力ミス。半角実数でない所があります。");
        return r;
    }
    if (in.cols <= 0 || in.rows <= 0) {
        r.message = QStringLiteral("行数や列数は１以上でなければいけません。");
        return r;
    }
    if (kind == thumbkind::photo) {
        // The size is tested on the whole list, empty entries included, before the loop cuts it at
        // the first empty one: "a", "", "b" passes and leaves one caption line.
        if (in.items.size() >= 7) {
            r.message = QStringLiteral("表示するデータが７つ以上です。\n６つ以下にして下さい。");
            return r;
        }
        for (const QString& s : in.items) {
            if (s.isEmpty()) break;
            lay.items << s;
        }
    }
    lay.cols = in.cols;
    lay.rows = in.rows;
    // An unlisted paper is not refused; haspaper stays false and takePaper then keeps the paper of
    // the store.
    lay.haspaper = paper_size_mm(in.yousi, in.tateyoko, lay.paperw, lay.paperh);
    r.ok = true;
    return r;
}

bool thumb_cell_size(const thumblayout& lay, double W, double H, thumbcell& c, QString& refusal) {
    const int cols = lay.cols, rows = lay.rows, n = lay.lines();
    const double L = lay.leftmm, R = lay.rightmm, T = lay.topmm, B = lay.bottommm;
    c.gx = lay.gx;
    c.gy = lay.gy;
    // Both values are picture widths: w1 is what the columns allow, w2 what the rows allow, turned
    // from height to width by 4/3. On 210 × 297 with margins of 10, gaps of 10 %, 3 columns, 5
    // rows and 4 lines, w1 is 190 / 3.3 = 57.6 and w2 is 192 / 5.5 * 4 / 3 = 46.5.
    const double w1 = (W - L - R) / (c.gx / 100 * cols + cols);
    const double w2 = (H - rows * kLinePitch * n - T - kHeadRoom - B) / (c.gy / 100 * rows + rows) * 4 / 3;
    // Not finite when a gap of -100 % empties a divisor.
    if (!std::isfinite(w1) || !std::isfinite(w2) || w1 < 1 || w2 < 1) {
        refusal = lay.kind == thumbkind::drawing
                      ? QStringLiteral("現在の条件では各参考図の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。")
                      : QStringLiteral("現在の条件では各写真の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。");
        return false;
    }
    // The smaller width fits in both directions, and the gap of the other direction is widened to
    // use up the space left. In the example above the width is 46.5 and c.gx grows from 10 to
    // about 36 %. The layout keeps the typed gaps.
    if (w1 < w2) {
        c.pw = w1;
        c.ph = c.pw * 3 / 4;
        c.gy = (H - rows * c.ph - rows * kLinePitch * n - T - kHeadRoom - B) / rows / c.ph * 100;
    } else {
        c.pw = w2;
        c.ph = c.pw * 3 / 4;
        c.gx = (W - cols * c.pw - L - R) / cols / c.pw * 100;
    }
    return true;
}

double thumb_cell_x(const thumblayout& lay, const thumbcell& c, int j) {
    // Half a gap stands before the first column and a whole one between columns. With a width of
    // 40 and a gap of 10 %, the columns start 2, 46 and 90 mm from the left margin.
    return lay.leftmm + c.pw * (c.gx / 100 + 1) * j + c.pw * c.gx * 0.5 / 100;
}

double thumb_cell_y(const thumblayout& lay, const thumbcell& c, int i) {
    // A row is picture, gap and caption lines together. With a height of 30, a gap of 10 % and
    // four lines it is 33 + 14 = 47 mm, and the first row starts 15 + 1.5 mm below the top margin.
    return c.ph * c.gy * 0.5 / 100 + lay.topmm + kHeadRoom + (c.ph * (c.gy / 100 + 1) + lay.lines() * kLinePitch) * i;
}

bool is_daihyousyasin(const tsdata& p) { return p.daihyousyasin.trimmed() == QStringLiteral("1"); }

bool has_daihyousyasin(const txmlphotofunc& f) {
    // After narrowing, xmlsdata holds just a selection, so the question is put to the backup.
    const tsdataarray& all = f.flagxmlsdatabackup ? f.xmlsdatabackup : f.xmlsdata;
    for (const tsdata& p : all)
        if (is_daihyousyasin(p)) return true;
    return false;
}

void narrow_to_daihyousyasin(txmlphotofunc& f) {
    // The backup is taken once. Copying again on a second call would replace the full list with
    // the narrowed one.
    if (!f.flagxmlsdatabackup) {
        f.xmlsdatabackup = f.xmlsdata;
        f.flagxmlsdatabackup = true;
    }
    tsdataarray narrowed;
    for (const tsdata& p : f.xmlsdatabackup)
        if (is_daihyousyasin(p)) narrowed.push_back(p);
    f.xmlsdata = std::move(narrowed);
}

void make_hyoudaibu(const deliverystate& d, pe::Engine& engine, const thumblayout& lay, int page, int pagecount) {
    pe::Page* pg = engine.store.page(page);
    if (!pg || !pg->moji) return;
    const double W = engine.store.paperwidthmm, L = lay.leftmm, R = lay.rightmm, T = lay.topmm;
    // The box is centred between the margins. On 297 mm paper with margins of 10 it starts at
    // 52.95; a box wider than the space between the margins reaches into both of them equally. The
    // three texts start within 7 mm of the top margin, inside the band kHeadRoom keeps free.
    addMoji(*pg, 8, L + (W - 191.1 - L - R) / 2, T + 16.9 - 16.8, 191.1, 5.0, 2, projectName(d));
    const double titleLeft = L + (W - 67.1 - L - R) / 2;
    addMoji(*pg, 7, titleLeft, T + 23.3 - 16.8, 67.1, 5.0, 3,
            lay.kind == thumbkind::drawing ? QStringLiteral("PHOTO.XML関係参考図") : QStringLiteral("PHOTO.XML関係写真"));
    addMoji(*pg, 9, titleLeft + 67.1 + 15, T + 23.2 - 16.8, 9.8, 4.0, 3, QStringLiteral("%1/%2").arg(page).arg(pagecount));
}

bool create_byougayouso_and_setdata(deliverystate& d, pe::Engine& engine, const thumblayout& lay, int page,
                                    int pagecount, bool flagyousiki, thumbbuild& result) {
    pe::PageStore& st = engine.store;
    thumbcell c;
    QString refusal;
    // Both refusals come before the store is touched, so a refused layout leaves currentpage and
    // the pages as they are.
    if (!thumb_cell_size(lay, st.paperwidthmm, st.paperheightmm, c, refusal)) {
        t4::program_dialogs().information(refusal);
        return false;
    }
    const int perpage = lay.perpage();
    // Each cell needs one picture and lines() texts on layer 5, and both have their own limit per
    // page. The max keeps the product from becoming 0 for a layout without captions.
    if (perpage > pe::kImagesPerPage || perpage * std::max(1, lay.lines()) > pe::kSlotsPerLayer) {
        t4::program_dialogs().information(QStringLiteral("１頁の数が多過ぎます。列数や行数を減らして下さい。"));
        return false;
    }
    st.currentpage = page;
    st.prepare_1_page(page);
    make_hyoudaibu(d, engine, lay, page, pagecount);
    pe::Page& pg = *st.page(page);
    const int count = itemCount(d, lay.kind);
    for (int i = 0; i < lay.rows; ++i) {
        for (int j = 0; j < lay.cols; ++j) {
            // Cells are filled row by row. With 3 columns and 15 cells a page, row 1, column 2 of
            // page 2 is 3 + 2 + 15 = 20, the 21st item.
            const int k = lay.cols * i + j + (page - 1) * perpage;  // from 0
            if (!flagyousiki && k >= count) continue;
            create_label_gazou(d, pg, lay, c, thumb_cell_x(lay, c, j), thumb_cell_y(lay, c, i), k, flagyousiki, result);
        }
    }
    // The two lines mark the top of the sheet and the lower end of the last row, so the extent is
    // the same on a page with few pictures as on a full one.
    addMarkerLine(pg, st.paperwidthmm, 0);
    addMarkerLine(pg, st.paperwidthmm,
                  lay.topmm + kHeadRoom + (lay.lines() * kLinePitch + c.ph * (c.gy / 100 + 1)) * lay.rows);
    return true;
}

namespace {

void takePaper(pe::PageStore& st, const thumblayout& lay) {
    if (lay.haspaper) {
        st.paperwidthmm = lay.paperw;
        st.paperheightmm = lay.paperh;
    }
    // The layout's margins are already part of the cell positions, so those of the store are set
    // to 0.
    st.leftmarginmm = st.topmarginmm = st.rightmarginmm = st.bottommarginmm = 0;
}

}  // namespace

bool prepare_thumbnail_grid(deliverystate& d, pe::Engine& engine, const thumblayout& lay, thumbbuild* outcome) {
    pe::PageStore& st = engine.store;
    takePaper(st, lay);
    // Keeps the page count below from dividing by zero when the layout has no columns or rows.
    const int perpage = std::max(1, lay.perpage());
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 0;
    const int count = itemCount(d, lay.kind);
    // Taking one off before dividing keeps a full page from opening another: with 15 cells, 15
    // items give 14 div 15 + 1 = 1 page and 16 give 2.
    int pagecount = int(plat::delphi::div(count - 1, perpage) + 1);
    if (pagecount > pe::kMaxPages) {
        t4::program_dialogs().information(QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降の%2は表示しません。")
                             .arg(pe::kMaxPages)
                             .arg(lay.kind == thumbkind::drawing ? QStringLiteral("参考図") : QStringLiteral("写真")));
        pagecount = pe::kMaxPages;
    }
    thumbbuild result;
    for (int p = 1; p <= pagecount; ++p) {
        if (!create_byougayouso_and_setdata(d, engine, lay, p, pagecount, false, result)) {
            if (outcome) *outcome = std::move(result);
            return false;
        }
        // Raised after each finished page, so the store does not count a page that was refused.
        st.pagecount = p;
    }
    if (!result.missing.isEmpty()) {
        const QString failure = lay.kind == thumbkind::drawing ? QStringLiteral("error #333d filename=")
                                                               : QStringLiteral("error #333e filename=");
        QStringList lines;
        for (const QString& name : result.missing) lines << failure + name;
        t4::program_dialogs().information(lines.join(QLatin1Char('\r')));
    }
    // Moved out last, because the message above still reads the missing names.
    if (outcome) *outcome = std::move(result);
    st.currentpage = 1;
    return true;
}

// ---- Template registration ----

QString template_contents_refusal(const QStringList& items, int taisyou) {
    // A template file does not store which item each line shows; prepareFromTemplate fills the
    // lines in this fixed order. Both the items and their order must therefore match exactly.
    const QStringList wanted = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("工種・種別・細別"),
                                QStringLiteral("撮影箇所")};
    if (items == wanted && taisyou == 0) return QString();
    return QStringLiteral(
        "新様式として登録できるのは表示するデータは４つで且つそれは\n"
        "　　１行目　写真ファイル名\n"
        "　　２行目　写真タイトル\n"
        "　　３行目　工種・種別・細別\n"
        "　　４行目　撮影箇所\n"
        "である場合に限られます。\n"
        "\n"
        "また、\"対象写真\"の所は\"すべての写真\"が選択されている場合に\n"
        "限られます。\n"
        "\n"
        "それ以外のデータを表示したい場合には直ちに【OK】ボタンを\n"
        "クリックしてその様式を表示させてください。");
}

// The layout is a copy, so replacing its items does not change the caller's. No picture file is
// looked up in this mode, as the cells get placeholder labels.
bool build_template_page(deliverystate& d, pe::Engine& engine, thumblayout lay) {
    if (lay.kind == thumbkind::photo)
        lay.items = {QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル"), QStringLiteral("工種・種別・細別"),
                     QStringLiteral("撮影箇所")};
    pe::PageStore& st = engine.store;
    takePaper(st, lay);
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 1;
    thumbbuild result;
    if (!create_byougayouso_and_setdata(d, engine, lay, 1, 1, true, result)) return false;
    st.pagecount = 1;
    return true;
}

QString proposed_template_name(const QString& yousi, const QString& tateyoko, int cols, int rows, thumbkind kind,
                               int makemode) {
    // The number is padded to two places with a blank: 3 × 5 gives "15", 3 × 3 gives " 9". The
    // slash in the name is the full-width one, since template_name_refusal rejects the half-width
    // one.
    return yousi + tateyoko + QStringLiteral("_") + QStringLiteral("%1").arg(cols * rows, 2) +
           (kind == thumbkind::drawing ? QStringLiteral("参考図") : QStringLiteral("写真画像")) +
           (makemode == 1 ? QStringLiteral("／頁.dvrt") : QStringLiteral("／頁（自作）.dvrt"));
}

QString template_name_refusal(const QString& filename, thumbkind kind, int makemode) {
    if (filename.contains(QLatin1Char('/'))) return QStringLiteral("半角の/が含まれるファイル名は受け付けられません");
    const QString word = kind == thumbkind::drawing ? QStringLiteral("参考図") : QStringLiteral("写真画像");
    // The kind's word is needed in both modes, "自作" just when makemode is not 1.
    const bool ok = filename.contains(word) && (makemode == 1 || filename.contains(QStringLiteral("自作")));
    if (ok) return QString();
    if (makemode == 1)
        return QStringLiteral("例えば\n    　A4縦_%1／頁.dvrt\nのように%2と言う文字がファイル名の中に含まれて\nいなければ、受け付けられません。")
            .arg(kind == thumbkind::drawing ? QStringLiteral("25参考図") : QStringLiteral("20写真画像"), word);
    return QStringLiteral("例えば\n    　A4縦_25%1／頁（自作）.dvrt\nのように%1と云う文字と自作と云う文字がファイル名\nの中に含まれていなければ、受け付けられません。")
        .arg(word);
}

QString with_dvrt_extension(const QString& filename) {
    return filename.toLower().endsWith(QStringLiteral(".dvrt")) ? filename : filename + QStringLiteral(".dvrt");
}

QString xmlmenuname_of_template(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Cuts five characters, the length of ".dvrt", without checking them, so the path has to end
    // with that extension.
    return name.left(name.size() - 5).trimmed();
}

bool write_template_file(const pe::PageStore& store, const QString& path, QString* error) {
    QString line;
    try {
        // The marker closes the page text; prepareFromTemplate and new_template_page read up to it
        // and report an error without it.
        line = pe::make_string_from_byougagamen(store, 1) + QStringLiteral("$#&$");
    } catch (const plat::Error& e) {
        if (error) *error = e.message();
        return false;
    }
    // The line is checked before the file is opened for writing, so a page text that cannot be
    // stored leaves an existing template as it was.
    if (const QString why = pe::pagetext_line_problem(line); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    return plat::writeCp932Lines(path, {line}, error);
}

}  // namespace viewer
