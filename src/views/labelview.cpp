/*
 * Fills two kinds of sheet from templates: the CD label, which carries two labels on one page, and
 * the paged file-link list. The label starts from stored or default texts and then has its date,
 * name and media count fields overwritten, so those are current whatever was stored.
 * label_texts_of_page writes the format that prepare_label reads back. For the list,
 * prepare_filelinklist finds and reads the file, and build_filelinklist_pages splits each line
 * into four columns. Both builders clear the page store first.
 */
#include "views/labelview.h"

#include "common/userdialogs.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/pathutil.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QFileInfo>

namespace viewer {

QString label_settings_key(bool designwork) {
    return designwork ? QStringLiteral("業務") : QStringLiteral("工事");
}

// The order is fixed: entry i goes to element 1 + i of the first label and 11 + i of the second.
// prepare_label then overwrites entries 1, 2, 3 and 8 (media count, name, month, check date) with
// computed texts.
QStringList label_default_texts(bool designwork) {
    if (designwork)
        return {QStringLiteral("設計書コード：○○○○○○○○○○"), QStringLiteral("1/10"),
                QStringLiteral("業務名称：平成○年度　　○○○○○○○○○○業務"), QStringLiteral("平成○年○月"),
                QStringLiteral("発注者：○○地方整備局○○事務所"), QStringLiteral("受注者：△△株式会社"),
                QStringLiteral("ウィルス対策ソフト名：○○○○"), QStringLiteral("ウィルス定義：○○○○年○月○日版"),
                QStringLiteral("チェック年月日：○○○○年○月○日"), QStringLiteral("フォーマット形式：ISO9680(レベル1)")};
    return {QStringLiteral("工事番号：○○○○○○○○○○"), QStringLiteral("1/10"),
            QStringLiteral("工事名称：平成○年度　　○○○○○○○○○○工事"), QStringLiteral("平成○年○月"),
            QStringLiteral("発注者：○○地方整備局○○事務所"), QStringLiteral("請負者：△△株式会社　　　　　　"),
            QStringLiteral("ウィルス対策ソフト名：○○○○"), QStringLiteral("ウィルス定義：○○○○年○月○日版"),
            QStringLiteral("チェック年月日：○○○○年○月○日"), QStringLiteral("フォーマット形式：ISO9660(レベル1)")};
}

// The table runs from newest to oldest, so the first era that starts on or before the date wins.
// The start year counts as year 1, written 元: 2019-05-01 gives 令和元年, 2019-04-30 gives 2019 - 1989
// + 1 = 平成31年. Dates before 昭和 keep the western year.
QString era_year_text(const QDate& date) {
    struct Era {
        QDate from;
        const char16_t* name;
    };
    static const Era eras[] = {{QDate(2019, 5, 1), u"令和"}, {QDate(1989, 1, 8), u"平成"}, {QDate(1926, 12, 25), u"昭和"}};
    for (const Era& e : eras) {
        if (date < e.from) continue;
        const int year = date.year() - e.from.year() + 1;
        return QString::fromUtf16(e.name) + (year == 1 ? QStringLiteral("元") : QString::number(year)) +
               QStringLiteral("年");
    }
    return QStringLiteral("%1年").arg(date.year());
}

bool prepare_label(pe::Engine& engine, const QString& templatefolder, bool designwork, const QString& storedtexts,
                   const QDate& today, const QString& projectname, int deliverymediacount) {
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 0;
    new_template_page(engine, plat::joinPath(templatefolder, designwork ? QStringLiteral("A4縦-labeld.dvrt")
                                                                        : QStringLiteral("A4縦-labelc.dvrt")));
    const auto put = [&](int n, const QString& v) { set_moji_text(st, 1, 7, n, v); };
    if (!storedtexts.isEmpty()) {
        QString rest = storedtexts.left(10000);
        for (int i = 1; i <= 20; ++i) {
            // A field counts only with its "#$" behind it. "A#$B" puts A in element 1 and leaves
            // the others empty, and a field cut by the 10000 character limit is dropped the same
            // way.
            const qsizetype at = rest.indexOf(QStringLiteral("#$"));
            if (at < 0) {
                put(i, QString());
                rest.clear();
                continue;
            }
            put(i, rest.left(at));
            rest = rest.mid(at + 2);
        }
    } else {
        const QStringList defaults = label_default_texts(designwork);
        for (int i = 0; i < 10; ++i) {
            put(1 + i, defaults[i]);
            put(11 + i, defaults[i]);
        }
    }
    const QString era = era_year_text(today);
    const QString name = (designwork ? QStringLiteral("業務名称：") : QStringLiteral("工事名称：")) + era +
                         QStringLiteral("　　") + projectname;
    // These writes must come after the stored texts, or old names and dates would replace the
    // computed ones.
    put(3, name);
    put(13, name);
    put(2, QStringLiteral("1/%1").arg(deliverymediacount));
    put(12, deliverymediacount < 2 ? QStringLiteral("1/1") : QStringLiteral("1/%1").arg(deliverymediacount));
    const QString month = era + QStringLiteral("%1月").arg(today.month());
    put(4, month);
    put(14, month);
    const QString check =
        QStringLiteral("チェック年月日：%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
    put(9, check);
    put(19, check);
    return true;
}

// A missing element still adds an empty field, which keeps the later fields in their positions.
// prepare_label reads the first 20 of these 22 back.
QString label_texts_of_page(pe::PageStore& store) {
    QString s;
    for (int i = 1; i <= 22; ++i) {
        const pe::tmoji* m = moji_at(store, 1, 7, i);
        s += (m ? m->text : QString()) + QStringLiteral("#$");
    }
    return s;
}

QString filelinklist_path(const QString& deliveryfolder) {
    // Trailing slashes have to go, because QFileInfo::path() of "/a/b/" is "/a/b" and the list
    // would be sought inside the delivery folder instead of beside it. A lone "/" is kept.
    QString folder = deliveryfolder;
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
    const QString p = plat::joinPath(QFileInfo(folder).path(), QStringLiteral("ファイルリンクリスト.csv"));
    const QString found = plat::findPathCaseInsensitive(p);
    return found.isEmpty() ? p : found;
}

// The result has four fields for any input, so callers may index 0 to 3. Text after the last comma
// used goes to the fourth field: "a,b" gives a, empty, empty, b, and commas beyond the third stay
// inside it. Quotes get no special treatment.
QStringList split_filelink_line(const QString& line) {
    QStringList fields;
    QString rest = line;
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = rest.indexOf(QLatin1Char(','));
        if (at < 0) {
            fields << QString();
            continue;
        }
        fields << rest.left(at);
        rest = rest.mid(at + 1);
    }
    fields << rest;
    return fields;
}

void build_filelinklist_pages(pe::Engine& engine, const QString& templatefolder, const QStringList& lines,
                              const QString& projectname) {
    pe::PageStore& st = engine.store;
    st.clearbyougayouso();
    st.currentpage = st.pagecount = 0;
    const QString templ = plat::joinPath(templatefolder, QStringLiteral("A4縦-filelinklist.dvrt"));
    int k = kFileLinkRows;
    for (const QString& line : lines) {
        if (++k >= kFileLinkRows) {
            if (st.currentpage + 1 > pe::kMaxPages) {
                t4::program_dialogs().information(QStringLiteral("頁数が上限（%1頁）に達しましたので、それ以降の行は表示しません。").arg(pe::kMaxPages));
                break;
            }
            new_template_page(engine, templ);
            k = 0;
        }
        const QStringList f = split_filelink_line(line);
        // Each column is a block of 42 elements, so the start numbers 7, 49, 91 and 133 depend on
        // kFileLinkRows. The first four characters of field one are not shown, and a shorter field
        // comes out empty.
        set_moji_text(st, st.currentpage, 7, 7 + k, f[0].mid(4));
        set_moji_text(st, st.currentpage, 7, 49 + k, f[1]);
        set_moji_text(st, st.currentpage, 7, 91 + k, f[2]);
        set_moji_text(st, st.currentpage, 7, 133 + k, f[3]);
    }
    // The total is known only now, so the page numbers are written in a second pass. It also
    // covers a list cut off at the page limit.
    for (int p = 1; p <= st.pagecount; ++p) {
        set_moji_text(st, p, 8, 1, projectname);
        set_moji_text(st, p, 9, 1, QStringLiteral("(%1/%2)").arg(p).arg(st.pagecount));
    }
}

bool prepare_filelinklist(pe::Engine& engine, const QString& templatefolder, const QString& deliveryfolder,
                          const QString& projectname) {
    const QString path = filelinklist_path(deliveryfolder);
    if (!QFileInfo(path).isFile()) {
        t4::program_dialogs().information(QStringLiteral("ファイルリンクリスト.csvが見つかりませんので、このメニューを実行できません。\r\r"
                                        "なお、このファイルは弊社の「テッセル電子納品3」で【電子成果作成】メニューを実行\r"
                                        "した時に、指定した電子成果保存場所に生成されます。"));
        return false;
    }
    const QStringList lines = plat::readCp932Lines(path);
    if (lines.isEmpty()) {
        t4::program_dialogs().plain(QStringLiteral("ファイルリンクリスト.csvは存在しますが、中に何もデータがありません。"));
        return false;
    }
    build_filelinklist_pages(engine, templatefolder, lines, projectname);
    return true;
}

}  // namespace viewer
