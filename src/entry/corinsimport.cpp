/*
 * Decodes the bytes of a CORINS export, brings them into lines of one element each and interprets
 * such lines as values for the screen. read_corins_export_lines hands the bytes to
 * corins_export_lines, and a caller passes the resulting lines to interpret_corins_lines. Both
 * halves share corins_tags: it decides which XML elements become lines and which tags are looked
 * for in a line. Group openings and the end of the start point travel as marker lines, so the
 * order of the lines carries the nesting and must be kept.
 */
#include "entry/corinsimport.h"

#include "entry/outsidetext.h"
#include "entry/storeddate.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"
#include "platform/userfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace t4 {

// A tag added here is exported as a line at once, but its value is dropped until
// interpret_corins_lines gets a branch for it.
const std::array<QString, 14> corins_tags = {
    QStringLiteral("件名"),       QStringLiteral("対象水系_路線名称"),
    QStringLiteral("開始年月日"), QStringLiteral("完了年月日"),
    QStringLiteral("発注機関コード"), QStringLiteral("発注機関名"),
    QStringLiteral("請負者名称"), QStringLiteral("企業ID"),
    QStringLiteral("公共事業の分野"), QStringLiteral("本件登録工事の入札参加資格区分"),
    QStringLiteral("工種"),       QStringLiteral("工法_型式"),
    QStringLiteral("施工場所コード"), QStringLiteral("住所"),
};

namespace {

// Neither group name is in corins_tags, since a group yields a marker line and no value.
// interpret_corins_lines spells the same markers out in its own literals, so a change here needs
// the same change there.
const QString kKousyuGroup = QStringLiteral("工種_工法_型式");
const QString kStartGroup = QStringLiteral("起点_もしくは代表地点");

// Tries a byte order mark first, then the encoding named in the XML declaration, then whether the
// bytes are valid UTF-8. Undeclared text that is not valid UTF-8 is read as CP932.
QString decode_export(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto dec = QStringDecoder(QStringDecoder::Utf16);
        // The decoder takes the byte order from the mark, so the mark stays in the input here.
        return dec(bytes);
    }
    static const QRegularExpression enc(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so an ASCII declaration can be searched before the
    // real encoding is known.
    const QString head = QString::fromLatin1(bytes.left(200));
    const QString name = enc.match(head).captured(1).toLower();
    if (name.contains(QStringLiteral("jis")) || name.contains(QStringLiteral("932")) ||
        name.contains(QStringLiteral("31j")))
        return plat::fromCp932(bytes);
    if (name.isEmpty() || name.contains(QStringLiteral("utf-8")) || name.contains(QStringLiteral("utf8"))) {
        auto dec = QStringDecoder(QStringDecoder::Utf8);
        // The conversion to QString is what runs the decoder, so it has to come before hasError is
        // asked.
        const QString s = dec(bytes);
        return dec.hasError() ? plat::fromCp932(bytes) : s;
    }
    return plat::fromCp932(bytes);
}

QString one_line(const QString& v) { return neutralise_outside_value(v).trimmed(); }

}  // namespace

QStringList corins_export_lines(const QByteArray& bytes) {
    QString text = decode_export(bytes);
    const QString trimmed = text.trimmed();
    // The prefix 工種 is tested without a closing bracket so that it also covers a file beginning
    // with <工種_工法_型式>.
    if (!trimmed.startsWith(u'<') || trimmed.startsWith(QStringLiteral("<工種")) ||
        trimmed.startsWith(QStringLiteral("<件名"))) {
        // Already one element per line.
        return plat::LineReader::fromText(std::move(text)).lines();
    }
    // The declaration names the file's encoding, which the text no longer has.
    static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    text.remove(decl);

    QSet<QString> tags;
    for (const QString& t : corins_tags) tags.insert(t);
    QStringList out;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // Only the opening is written and the loop goes on into the group, so its children
            // follow as lines of their own.
            if (name == kKousyuGroup || name == kStartGroup) {
                out << QStringLiteral("<%1>").arg(name);
            } else if (tags.contains(name)) {
                // Reads on to the end tag of this element; text of nested elements is joined into
                // the value and they get no lines of their own.
                const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                out << QStringLiteral("<%1>%2</%1>").arg(name, one_line(value));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == kStartGroup) {
            // The start point needs an end marker because addresses after it are not to be taken.
            // The work type group needs none, as its next opening begins a new entry.
            out << QStringLiteral("</%1>").arg(kStartGroup);
        }
    }
    // atEnd also becomes true on an error, so without this check the lines before the broken spot
    // would pass for a complete export.
    if (xml.hasError())
        plat::fail(QStringLiteral("CORINSのエクスポートファイルを読めません（%1行目: %2）。")
                       .arg(xml.lineNumber())
                       .arg(xml.errorString()));
    return out;
}

QStringList read_corins_export_lines(const QString& path) {
    QFile f;
    QString why;
    if (plat::openForReading(f, path, &why) != plat::ReadOpen::opened)
        plat::fail(QStringLiteral("ファイル「%1」を開けません。").arg(path) + (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
    return corins_export_lines(f.readAll());
}

void split_hattyuukikanmei(const QString& name, QString& daibunrui, QString& tyuubunrui) {
    // A name that begins with a prefecture splits after it; searching for the first 都, 県, 府
    // or 道 anywhere would cut 京都府 after 京都 and 大阪府都市整備部 after 大阪府都.
    static const QStringList prefectures = QStringLiteral(
        "北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 埼玉県 千葉県 東京都 "
        "神奈川県 新潟県 富山県 石川県 福井県 山梨県 長野県 岐阜県 静岡県 愛知県 三重県 滋賀県 京都府 "
        "大阪府 兵庫県 奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 香川県 愛媛県 高知県 "
        "福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 沖縄県").split(u' ');
    // No entry is the beginning of another, so the order of the list does not matter. 東京都建設局 gives
    // 東京都 and 建設局.
    for (const QString& p : prefectures) {
        if (name.startsWith(p)) {
            daibunrui = p;
            tyuubunrui = name.mid(p.size());
            return;
        }
    }
    // daibunrui is not written here and keeps what the caller passed in; interpret_corins_lines
    // passes an empty string, so field 25 is then set to empty.
    tyuubunrui = name;
}

tcorins_import interpret_corins_lines(const QStringList& lines) {
    tcorins_import r;
    // One entry each from the start keeps back() valid when a value comes before any group
    // opening. The started flags let the first opening use that entry, so two openings give two
    // entries, not three.
    r.kousyu.emplace_back();
    r.jyuusyo.emplace_back();
    bool kousyuStarted = false;
    bool jyuusyoStarted = false;
    bool inStart = false;
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("<工種_工法_型式>"))) {
            if (kousyuStarted) r.kousyu.emplace_back();
            kousyuStarted = true;
            continue;
        }
        if (line.contains(QStringLiteral("<起点_もしくは代表地点>"))) {
            inStart = true;
            if (jyuusyoStarted) r.jyuusyo.emplace_back();
            jyuusyoStarted = true;
            continue;
        }
        if (line.contains(QStringLiteral("</起点_もしくは代表地点>"))) {
            inStart = false;
            continue;
        }
        // The search text includes the closing bracket, so 工種 does not match <工種_工法_型式>. If a
        // screen field occurs again on a later line, the later value replaces the earlier one.
        for (const QString& tag : corins_tags) {
            const QString open = QStringLiteral("<%1>").arg(tag);
            const int p = line.indexOf(open);
            if (p < 0) continue;
            // For <件名>橋梁補修</件名>, p is 0, the opening tag is 4 characters long, from is 4 and end
            // is 8, which leaves the 4 characters of the value.
            const int from = p + open.size();
            const int end = line.indexOf(QStringLiteral("</"), from);
            if (end < 0) continue;
            const QString value = neutralise_outside_value(line.mid(from, end - from));
            if (tag == QStringLiteral("件名")) r.edits[4] = value;
            else if (tag == QStringLiteral("対象水系_路線名称")) r.edits[33] = value;
            else if (tag == QStringLiteral("開始年月日") || tag == QStringLiteral("完了年月日")) {
                const QDate d = read_yyyymmdd(value);
                if (!d.isValid())
                    plat::fail(QStringLiteral("%1「%2」は年月日（8桁の数字）として読めません。").arg(tag, value));
                (tag == QStringLiteral("開始年月日") ? r.fromdate : r.todate) = d;
            } else if (tag == QStringLiteral("発注機関コード")) r.edits[28] = value;
            else if (tag == QStringLiteral("発注機関名")) {
                QString dai, tyuu;
                split_hattyuukikanmei(value, dai, tyuu);
                r.edits[25] = dai;
                r.edits[26] = tyuu;
            } else if (tag == QStringLiteral("請負者名称")) r.edits[29] = value;
            else if (tag == QStringLiteral("企業ID")) r.edits[30] = value;
            else if (tag == QStringLiteral("公共事業の分野")) r.edits[5] = value;
            else if (tag == QStringLiteral("本件登録工事の入札参加資格区分")) r.edits[6] = value;
            else if (tag == QStringLiteral("工種")) r.kousyu.back().kousyu = value;
            else if (tag == QStringLiteral("工法_型式")) r.kousyu.back().kouhoukatasiki = value;
            else if (tag == QStringLiteral("施工場所コード")) {
                // Without the inStart test, a code or address outside the start point would
                // overwrite the one of the last start point.
                if (inStart) r.jyuusyo.back().jyuusyocode = value;
            } else if (tag == QStringLiteral("住所")) {
                if (inStart) r.jyuusyo.back().jyuusyo = value;
            }
        }
    }
    return r;
}

}  // namespace t4
