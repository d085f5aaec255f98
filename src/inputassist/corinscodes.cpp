/*
 * Supplies the CORINS choices and looks names up in them. The work types and methods are read from
 * a text file, stripped of blanks and grouped into two global lists, while two built-in code lists
 * are copied into the input rules as phrases. The rules must therefore exist in autoinput_tables()
 * before fill_corins_code_lists runs, and rules replaced afterwards lose the phrases. Entries have
 * the form "code:name", and the lookup compares the name part.
 */
#include "inputassist/corinscodes.h"

#include "inputassist/autoinput.h"
#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QFileInfo>

namespace t4 {

// The two lists run in parallel: corins_kouhoulists[i] holds the methods of corins_kousyulist[i].
// Change them together, as parse_corins_kousyu_lines does.
QStringList corins_kousyulist;
std::vector<QStringList> corins_kouhoulists;

// The code is part of the text and does not follow from the position: the twentieth entry has code
// 99.
const std::array<QString, 20> corins_bunya_codes = {
    QStringLiteral("01:河川"),         QStringLiteral("02:道路"),
    QStringLiteral("03:砂防・地滑り"), QStringLiteral("04:上水・工業用水"),
    QStringLiteral("05:下水道"),       QStringLiteral("06:農業農村整備"),
    QStringLiteral("07:鉄道・軌道"),   QStringLiteral("08:発電"),
    QStringLiteral("09:空港"),         QStringLiteral("10:海岸"),
    QStringLiteral("11:港湾"),         QStringLiteral("12:海洋"),
    QStringLiteral("13:その他のライフライン"), QStringLiteral("14:造園(余暇施設含む)"),
    QStringLiteral("15:産業廃棄物"),   QStringLiteral("16:建築"),
    QStringLiteral("17:機械"),         QStringLiteral("18:電気"),
    QStringLiteral("19:通信"),         QStringLiteral("99:その他"),
};

const std::array<QString, 28> corins_gyousyu_codes = {
    QStringLiteral("01:土木一式工事"),   QStringLiteral("02:建築一式工事"),
    QStringLiteral("03:大工工事"),       QStringLiteral("04:左官工事"),
    QStringLiteral("05:とび・土工・コンクリート工事"), QStringLiteral("06:石工事"),
    QStringLiteral("07:屋根工事"),       QStringLiteral("08:電気工事"),
    QStringLiteral("09:管工事"),         QStringLiteral("10:タイル・れんが・ブロック工事"),
    QStringLiteral("11:鋼構造物工事"),   QStringLiteral("12:鉄筋工事"),
    QStringLiteral("13:舗装工事"),       QStringLiteral("14:浚渫工事"),
    QStringLiteral("15:板金工事"),       QStringLiteral("16:ガラス工事"),
    QStringLiteral("17:塗装工事"),       QStringLiteral("18:防水工事"),
    QStringLiteral("19:内装仕上工事"),   QStringLiteral("20:機械器具設置工事"),
    QStringLiteral("21:熱絶縁工事"),     QStringLiteral("22:電気通信工事"),
    QStringLiteral("23:造園工事"),       QStringLiteral("24:さく井工事"),
    QStringLiteral("25:建具工事"),       QStringLiteral("26:水道施設工事"),
    QStringLiteral("27:消防施設工事"),   QStringLiteral("28:清掃施設工事"),
};

// Blanks inside the text go as well, not just those at the ends, so names from the table contain
// none. Tabs are kept.
QString strip_corins_spaces(const QString& line) {
    return plat::guarded(10249, [&] {
        QString out = line;
        out.remove(u' ');
        out.remove(QChar(0x3000));
        return out;
    });
}

// Lines A#x, A#y, B#z, A#w give the work types A, B, A with the methods x and y, then z, then w. A
// work type that returns later opens a new group and is not merged with the first.
void parse_corins_kousyu_lines(const QStringList& lines, QStringList& kousyulist,
                               std::vector<QStringList>& kouhoulists) {
    kousyulist.clear();
    kouhoulists.clear();
    QString current = QStringLiteral("9999");
    bool any = false;
    for (const QString& raw : lines) {
        const QString line = strip_corins_spaces(raw);
        const int hash = line.indexOf(u'#');
        // Covers both a line without "#" (-1) and one with nothing before it (0).
        if (hash <= 0) continue;
        const QString key = line.left(hash);
        // The any flag makes the first valid line open a group even if its key equals the starting
        // value of current. Otherwise back() below would be called on an empty vector.
        if (!any || key != current) {
            kousyulist << key;
            kouhoulists.emplace_back();
            current = key;
            any = true;
        }
        // The split is at the first "#"; further ones stay in the method. A work type with no
        // method keeps an empty list, so the two lists stay in step.
        const QString method = line.mid(hash + 1);
        if (!method.isEmpty()) kouhoulists.back() << method;
    }
}

void load_corins_kousyu_table(const QString& folder) {
    plat::guarded(10247, [&] {
        QString path = plat::findPathCaseInsensitive(plat::joinPath(folder, kCorinsKousyuTableName));
        // When no file matches, the plain path is used so that the error message can still name
        // it.
        if (path.isEmpty()) path = plat::joinPath(folder, kCorinsKousyuTableName);
        bool ok = false;
        const QStringList lines = plat::readCp932Lines(path, &ok);
        // This check comes before the parsing, which clears its targets, so a failed load leaves
        // the tables read earlier in place.
        if (!ok || !QFileInfo(path).isFile())
            plat::fail(QStringLiteral("工種・工法型式の表「%1」を開けません。").arg(path));
        parse_corins_kousyu_lines(lines, corins_kousyulist, corins_kouhoulists);
    });
}

// Missing rules of families 0 and 1 are skipped silently; family 2 alone reports them. Field 5 and
// field 6 are handled independently, so one missing rule does not keep the other from being
// filled.
void fill_corins_code_lists(UserDialogs& dialogs) {
    plat::guarded(19248, [&] {
        for (int family = 0; family <= 2; ++family) {
            tautoinput* bunya = autoinput_tables().edit(family, 7, 5);
            if (!bunya) {
                if (family == 2) dialogs.plain(QStringLiteral("nilllla"));
            } else {
                // Clearing first keeps a repeated call from doubling the entries, but it also
                // removes phrases registered there before.
                bunya->datalist.clear();
                for (const QString& c : corins_bunya_codes) bunya->datalist << c;
            }
            tautoinput* gyousyu = autoinput_tables().edit(family, 7, 6);
            if (!gyousyu) {
                if (family == 2) dialogs.plain(QStringLiteral("nillllb"));
            } else {
                gyousyu->datalist.clear();
                for (const QString& c : corins_gyousyu_codes) gyousyu->datalist << c;
            }
        }
    });
}

bool check_corins_data(QString& /*message*/) { return true; }

// "05:下水道" gives "下水道". Further colons stay in the name, and an entry ending at its colon gives an
// empty name.
QString corins_entry_name(const QString& entry) {
    const int colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.mid(colon + 1);
}

int find_corins_entry(const QStringList& entries, const QString& name) {
    // Without this test an empty value would match an entry that has a code but no name.
    if (name.isEmpty()) return -1;
    // The comparison is exact and takes the name alone: "下水道" finds the entry "05:下水道", while
    // passing the whole entry finds nothing.
    for (int i = 0; i < entries.size(); ++i)
        if (corins_entry_name(entries[i]) == name) return i;
    return -1;
}

}  // namespace t4
