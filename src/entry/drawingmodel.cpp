/*
 * Moves values between the screen's boxes and the record of one drawing, where three groups of
 * boxes stand for vectors of entries. store writes a group's boxes into its current entry,
 * show_values reads them back, and fields and slots_of tell which box belongs to which member.
 * show, add and insert store the shown values before they move to another entry; remove does not,
 * since its entry goes away. These calls change the vectors at once, while the record's `edits`
 * string is rebuilt only in save. Without a loaded drawing cur_ is null and the group operations
 * change no record.
 */
#include "entry/drawingmodel.h"

#include "platform/errorchain.h"

#include <QFileInfo>

namespace t4 {

namespace {

// Sample rows 0 and 1 of fields 1..26 (empty where the row has no value).
QString sample_value(int row, int field) {
    switch (field) {
    case 1: return QStringLiteral("平面図");
    case 2: return QStringLiteral("C");
    case 3: return QStringLiteral("0");
    case 4: return row == 0 ? QStringLiteral("PL") : QStringLiteral("EA");
    case 5: return QStringLiteral("001");
    case 6: return QStringLiteral("Z");
    case 7: return row == 0 ? QStringLiteral("○○建設コンサルタント株式会社") : QStringLiteral("○○電気株式会社");
    case 8: return QStringLiteral("○○CADVer1.0");
    case 9: return QStringLiteral("1:10000");
    case 10: return QStringLiteral("1");
    case 11: return QStringLiteral("001");
    case 12: return row == 0 ? QStringLiteral("ROAD01") : QStringLiteral("BOX01");
    case 15: return QStringLiteral("01");
    case 16: return QStringLiteral("0352250");
    case 17: return QStringLiteral("1384115");
    case 18: return QStringLiteral("06");
    case 19: return QStringLiteral("-8298.682");
    case 20: return QStringLiteral("-34857.294");
    case 26: return QStringLiteral("3.0");
    default: return QString();
    }
}

}  // namespace

tdrawing_model::tdrawing_model(tdeliveryrecords& records) : records_(records) {}

// The order must match slots_of, because store and show_values pair the two lists by index: for
// latlong, box 16 goes with ido and box 17 with keido.
QList<int> tdrawing_model::fields(tgroup g) {
    switch (g) {
    case latlong: return {16, 17};
    case plane: return {18, 19, 20};
    default: return {21, 22};
    }
}

size_t tdrawing_model::size_of(tgroup g) const {
    if (!cur_) return 0;
    switch (g) {
    case latlong: return cur_->keidoido.size();
    case plane: return cur_->zahyou.size();
    default: return cur_->sinkilayer.size();
    }
}

int tdrawing_model::count(tgroup g) const { return int(size_of(g)); }

// The values of entry i in field order.
std::vector<QString*> tdrawing_model::slots_of(tgroup g, size_t i) {
    // The pointers lead into the vectors, so they hold only until the next insertion or removal.
    // cur_ must be set and i must be below size_of(g).
    switch (g) {
    case latlong: return {&cur_->keidoido[i].ido, &cur_->keidoido[i].keido};
    case plane: return {&cur_->zahyou[i].zahyouno, &cur_->zahyou[i].xzahyou, &cur_->zahyou[i].yzahyou};
    default: return {&cur_->sinkilayer[i].ryakugo, &cur_->sinkilayer[i].gaiyou};
    }
}

void tdrawing_model::load(int n) {
    n_ = n;
    cur_ = records_.get_drawingdata(n);
    // Reset before the null check, so that an empty slot does not go on showing the previous
    // drawing.
    screen = tdrawing_screen();
    current.fill(0);
    if (cur_) unpack(cur_->edits);
}

void tdrawing_model::unpack(const QString& edits) {
    if (!cur_) return;
    screen = tdrawing_screen();
    unpack_drawing_edits(edits, screen, *cur_);
    current.fill(0);
}

void tdrawing_model::store(tgroup g) {
    if (!cur_ || size_of(g) == 0) return;
    // A position outside the group is pulled back to an existing entry: with two entries and
    // current 5, entry 1 is written.
    const size_t i = size_t(std::clamp(current[g], 0, count(g) - 1));
    const QList<int> f = fields(g);
    const std::vector<QString*> s = slots_of(g, i);
    for (int k = 0; k < f.size(); ++k) *s[size_t(k)] = screen.edit[f[k]];
}

void tdrawing_model::show_values(tgroup g) {
    const QList<int> f = fields(g);
    if (!cur_ || size_of(g) == 0) {
        for (int n : f) screen.edit[n].clear();
        return;
    }
    const std::vector<QString*> s = slots_of(g, size_t(current[g]));
    for (int k = 0; k < f.size(); ++k) screen.edit[f[k]] = *s[size_t(k)];
}

void tdrawing_model::show(tgroup g, int i) {
    if (!cur_ || i < 0 || i >= count(g)) return;
    store(g);
    current[g] = i;
    show_values(g);
}

bool tdrawing_model::add(tgroup g) {
    if (!cur_ || count(g) >= kMaxGroupEntries) return false;
    // The typed values must reach their entry before show_values overwrites the boxes with the
    // new, empty one.
    store(g);
    switch (g) {
    case latlong: cur_->keidoido.emplace_back(); break;
    case plane: cur_->zahyou.emplace_back(); break;
    default: cur_->sinkilayer.emplace_back(); break;
    }
    current[g] = count(g) - 1;
    show_values(g);
    return true;
}

bool tdrawing_model::insert(tgroup g) {
    if (!cur_ || count(g) >= kMaxGroupEntries) return false;
    store(g);
    // The entry shown so far moves up by one: with three entries and current 1, the empty entry
    // becomes 1 and the former 1 and 2 become 2 and 3.
    const int at = std::clamp(current[g], 0, count(g));
    switch (g) {
    case latlong: cur_->keidoido.insert(cur_->keidoido.begin() + at, tkeidoido()); break;
    case plane: cur_->zahyou.insert(cur_->zahyou.begin() + at, tzahyou()); break;
    default: cur_->sinkilayer.insert(cur_->sinkilayer.begin() + at, tsinkilayer()); break;
    }
    current[g] = at;
    show_values(g);
    return true;
}

void tdrawing_model::remove(tgroup g) {
    if (!cur_) return;
    const int at = current[g];
    // The last entry is blanked rather than erased, so the boxes still have an entry to be stored
    // in.
    if (count(g) <= 1) {
        for (QString* s : slots_of(g, 0)) s->clear();
        current[g] = 0;
    } else {
        switch (g) {
        case latlong: cur_->keidoido.erase(cur_->keidoido.begin() + at); break;
        case plane: cur_->zahyou.erase(cur_->zahyou.begin() + at); break;
        default: cur_->sinkilayer.erase(cur_->sinkilayer.begin() + at); break;
        }
        // The same index now holds the following entry. When the last of three is removed (at 2),
        // the position falls back to 1.
        current[g] = std::min(at, count(g) - 1);
    }
    show_values(g);
}

QString tdrawing_model::pack() {
    if (!cur_) return QString();
    // Needed because pack_drawing_edits takes fields 16 to 22 from the vectors and not from the
    // screen. Packing therefore changes the groups even when nothing is saved.
    for (tgroup g : {latlong, plane, layer}) store(g);
    return pack_drawing_edits(screen, *cur_);
}

void tdrawing_model::save() {
    if (!cur_) return;
    // Built completely before the assignment: when a value cannot be stored, pack raises, the old
    // `edits` stays and `modified` is not called.
    const QString s = pack();
    cur_->edits = s;
    if (modified) modified();
}

void tdrawing_model::clear_memory() {
    if (!cur_) return;
    cur_->keidoido.clear();
    cur_->zahyou.clear();
    cur_->sinkilayer.clear();
}

void tdrawing_model::sample(int list, int worktype) {
    if (!cur_) return;
    // Saving first puts the typed values into `edits`, and a value that cannot be stored stops the
    // sample before anything is cleared. The sample itself stays in the boxes until a later store
    // or save.
    save();
    clear_memory();
    cur_->keidoido.emplace_back();
    cur_->zahyou.emplace_back();
    cur_->sinkilayer.emplace_back();
    current.fill(0);
    const int row = worktype == 2 || worktype == 3 ? 1 : 0;
    for (int n = 1; n <= 26; ++n) screen.edit[n] = sample_value(row, n);
    screen.edit[2] = list == kDrawingList ? QStringLiteral("D") : QStringLiteral("C");
    screen.edit[6] = list == kDrawingsList ? QStringLiteral("0") : QStringLiteral("Z");
}

QString tdrawing_model::copy_from_previous(int field, const QString& previousEdits, bool firstRow) {
    if (firstRow) return QStringLiteral("最初の図面ではこの操作は無効です。");
    if (field < 1 || field > 26) return QString();
    // The attached files follow the fields in the same string; they are cut off so that a path
    // cannot be taken for a field.
    const int mark = previousEdits.indexOf(kEditsFileListMark);
    const QStringList f = edits_split_fields(mark < 0 ? previousEdits : previousEdits.left(mark));
    if (f.size() < field) return QStringLiteral("前の図面のデータがありません。");
    QString v = f[field - 1];
    const int sep = v.indexOf(kEditsItemSep);
    if (sep >= 0) v = v.left(sep);
    screen.edit[field] = v;
    return QString();
}

tattachment_check check_drawing_attachments(const QStringList& rasterlist, const QString& sxf) {
    tattachment_check r;
    QStringList safs, rasters;
    for (const QString& p : rasterlist) {
        // The last suffix counts, in any case of letters: "a.TIF" is a raster file, and so is
        // "a.saf.jpg".
        const QString ext = QFileInfo(p).suffix().toLower();
        if (ext == QLatin1String("saf"))
            safs << p;
        else if (ext == QLatin1String("jpg") || ext == QLatin1String("tif"))
            rasters << p;
        else
            r.unknown << p;
    }
    if (safs.size() >= 2) {
        r.message = QStringLiteral("SAFファイルは２つ以上関連付けてはいけません。");
        return r;
    }
    // Only one character followed by a dot gives a version: "3.1" gives "3", while "3" or "10.0"
    // gives none and falls under the limit of one raster file.
    const QString version = sxf.size() >= 2 && sxf[1] == QLatin1Char('.') ? sxf.left(1) : QString();
    if (version == QLatin1String("3")) {
        if (rasters.size() > 9) {
            r.message = QStringLiteral("SXF Ve3.0以上の場合、ラスタファイルは９つまでは関連付けできますが、\rその以上はできません。");
            return r;
        }
    } else if (rasters.size() > 1) {
        r.message = QStringLiteral("SXF Ve2.0以下の場合、ラスタファイルは１つは関連付けできますが、\rその以上はできません。");
        return r;
    }
    r.ok = true;
    r.files = safs + rasters;
    return r;
}

}  // namespace t4
