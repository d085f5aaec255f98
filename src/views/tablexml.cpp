/*
 * Turns the text lines of five kinds of document-list XML file into vectors of records. Each get
 * method empties its old records, has read_xml_frame accept or refuse the file, and then steps one
 * xmlwalk forward over the accepted lines. Blocks are described by lists of leafrule: a rule
 * either hands a cut value to a field or runs a routine that reads a nested block on the same
 * walk. The handlers write through references, so a record under construction has to stay in place
 * until its block has been read. Finished records and original-file entries pass reader_room
 * before they are moved into their lists.
 */
#include "views/tablexml.h"

#include "common/userdialogs.h"
#include "views/xmlframe.h"

namespace viewer {

// With cap 1000, a count of 999 still gives room; at 1000 the answer is false and the message
// names 1001 as the first entry left out. The caller owns told, so its scope decides how often the
// message can appear: once per file, or once per record.
bool reader_room(size_t count, int cap, const QString& what, bool& told) {
    if (count < size_t(cap)) return true;
    if (!told)
        t4::program_dialogs().information(QStringLiteral("%1が%2件を超えていますので、%3件目以降は表示しません。").arg(what).arg(cap).arg(cap + 1));
    told = true;
    return false;
}

// Cuts by position, without parsing the tag: for the name a in <x a="12"> the key a=" is found at
// 3, the value starts at 6, the closing quote is at 8, and mid(6, 2) gives 12. The key is matched
// as a plain substring, so a name that forms the tail of another attribute's name would match
// there too.
QString serial_attribute(const QString& openingTag, const QString& name) {
    const QString key = name + QStringLiteral("=\"");
    const qsizetype at = openingTag.indexOf(key);
    if (at < 0) return {};
    const qsizetype from = at + key.size();
    const qsizetype to = openingTag.indexOf(QLatin1Char('"'), from);
    if (to < 0) return {};
    return decode_xml_text(openingTag.mid(from, to - from));
}

namespace {

// The handler keeps a reference to field, so the rule must not outlive the record it writes to. It
// assigns, so when a tag is repeated the last value stays.
leafrule leaf(const char16_t* tag, QString& field) {
    return {QString::fromUtf16(tag), [&field](const QString& v) { field = v; }, {}};
}
// For tags that may repeat: A and then B with the joint "、" give "A、B". The joint is held by copy,
// because the callers pass a temporary.
leafrule append(const char16_t* tag, QString& field, const QString& joint) {
    return {QString::fromUtf16(tag),
            [&field, joint](const QString& v) {
                if (!field.isEmpty()) field += joint;
                field += v;
            },
            {}};
}
// The rule carries no value handler, only a routine. The routine receives the caller's own walk,
// so the lines it reads are consumed for the enclosing block as well.
leafrule group(const char16_t* tag, std::function<void(xmlwalk&)> routine) {
    return {QString::fromUtf16(tag), {}, std::move(routine)};
}

// Walks the records of a file: every line holding recordTag starts a record that routine fills;
// a line holding rootClose ends the walk, and so does the last line.
template <class Rec>
void walkRecords(xmlwalk& w, const QString& recordTag, const QString& rootClose, std::vector<Rec>& out,
                 const QString& what, const std::function<void(xmlwalk&, Rec&)>& routine,
                 const std::function<void(xmlwalk&)>& before = {}) {
    // Lives for the whole walk, so a file with too many records brings up one message, not one for
    // each surplus record.
    bool told = false;
    while (!w.at_end()) {
        w.next();
        // Runs on every line ahead of the record test and may move the walk on; the tests below
        // therefore ask for current() again instead of keeping the line.
        if (before) before(w);
        if (w.current().contains(recordTag)) {
            Rec rec;
            routine(w, rec);
            // The room is checked only after the record has been read, so a surplus record is
            // still consumed and its inner lines are not taken for something else.
            if (reader_room(out.size(), kMaxDocuments, what, told)) out.push_back(std::move(rec));
        }
        // Looks at the line the routine left current, not at the one that opened the record.
        if (w.current().contains(rootClose)) break;
    }
}

// Original-file entries: each group appends one entry with the values read.
template <class Entry>
leafrule originals(const char16_t* groupTag, const char16_t* closeTag, std::vector<Entry>& list, bool& told,
                   const std::function<std::vector<leafrule>(Entry&)>& rules) {
    const QString close = QString::fromUtf16(closeTag);
    // list and told are held by reference and must outlive the rule. close and rules are copied
    // into it, so it does not depend on the temporary function object the caller passes.
    return group(groupTag, [&list, &told, close, rules](xmlwalk& w) {
        // Every group gets a fresh entry, and rules(e) builds its handlers anew because they are
        // bound to that entry. Fields whose tags are absent stay empty.
        Entry e;
        read_block(w, close, rules(e));
        if (reader_room(list.size(), kMaxOriginals, QStringLiteral("オリジナルファイル"), told)) list.push_back(std::move(e));
    });
}

// FACILITY and PLAN share one shape; only the tag names differ.
template <class Rec>
void readFcltPlanRecord(xmlwalk& w, Rec& rec, QString& name, std::vector<torignal>& list, const QString& nameTag,
                        const QString& prefix, const QString& recordEnd) {
    // Starts over with each record, so the limit on original files is told separately for every
    // document that exceeds it.
    bool told = false;
    // With the prefix 設備図書 this becomes <設備図書オリジナルファイル名>. The tag for the file content has no
    // prefix in either file kind, which is why it is a fixed leaf further down.
    const QString fileTag = QStringLiteral("<%1オリジナルファイル名>").arg(prefix);
    const QString jpTag = QStringLiteral("<%1オリジナルファイル日本語名>").arg(prefix);
    const QString softTag = QStringLiteral("<%1オリジナルファイル作成ソフトバージョン情報>").arg(prefix);
    // name and list are passed beside rec because the two record types call these members
    // differently; the serial number and the notes have the same names in both and are reached
    // through rec.
    read_block(w, recordEnd,
               {leaf(u"<シリアル番号>", rec.serialno),
                {nameTag, [&name](const QString& v) { name = v; }, {}},
                originals<torignal>(u"<オリジナルファイル情報>", u"</オリジナルファイル情報", list, told,
                                    [&](torignal& e) {
                                        return std::vector<leafrule>{
                                            {fileTag, [&e](const QString& v) { e.originalfilemei = v; }, {}},
                                            {jpTag, [&e](const QString& v) { e.originalfilenihongomei = v; }, {}},
                                            {softTag, [&e](const QString& v) { e.originalfilesakuseisoftversionjyouhou = v; }, {}},
                                            leaf(u"<オリジナルファイル内容>", e.originalfilenaiyou)};
                                    }),
                group(u"<その他>", [&rec](xmlwalk& w) {
                    read_block(w, QStringLiteral("</その他"),
                               {leaf(u"<請負者説明文>", rec.ukeoisyasetumeibun),
                                leaf(u"<発注者説明文>", rec.hattyuusyasetumeibun),
                                append(u"<予備>", rec.yobi, QStringLiteral("、"))});
                })});
}

}  // namespace

// A refused file gives false with the list already empty. An accepted file without records is
// reported to the user but still gives true, so true does not mean that data holds anything.
bool txmlfcltfunc::get_fcltdata(const QString& afilename) {
    memory_clear();
    flagsoftwarejyouhouexist = false;
    const xmlframeresult r = read_xml_frame(afilename, spec_facility());
    if (!r.accepted) return false;
    xmlwalk w(r.lines);
    // The record type has to be given explicitly: it cannot be deduced from a lambda passed where
    // a std::function is expected.
    walkRecords<txmlfcltdata>(w, QStringLiteral("<設備図書情報>"), QStringLiteral("</facilitydata>"), data,
                              QStringLiteral("設備図書"), [](xmlwalk& w, txmlfcltdata& rec) {
                                  readFcltPlanRecord(w, rec, rec.setubitosyomeisyou, rec.fcltorignal,
                                                     QStringLiteral("<設備図書名称>"), QStringLiteral("設備図書"),
                                                     QStringLiteral("</設備図書情報>"));
                              });
    if (data.empty()) tell_no_records(afilename);
    return true;
}

bool txmlplanfunc::get_plandata(const QString& afilename) {
    memory_clear();
    flagsoftwarejyouhouexist = false;
    const xmlframeresult r = read_xml_frame(afilename, spec_plan());
    if (!r.accepted) return false;
    xmlwalk w(r.lines);
    // Same path as for the facility file, with this file's tags and the plan record's own name and
    // list members.
    walkRecords<txmlplandata>(w, QStringLiteral("<施工計画書情報>"), QStringLiteral("</plandata>"), data,
                              QStringLiteral("施工計画書"), [](xmlwalk& w, txmlplandata& rec) {
                                  readFcltPlanRecord(w, rec, rec.sekoukeikakusyomeisyou, rec.planorignal,
                                                     QStringLiteral("<施工計画書名称>"), QStringLiteral("施工計画書"),
                                                     QStringLiteral("</施工計画書情報>"));
                              });
    if (data.empty()) tell_no_records(afilename);
    return true;
}

bool txmlothrsfunc::get_othrsdata(const QString& afilename) {
    memory_clear();
    flagsoftwarejyouhouexist = false;
    const xmlframeresult r = read_xml_frame(afilename, spec_othrs());
    if (!r.accepted) return false;
    xmlwalk w(r.lines);
    // Declared outside the loop, because the limit on documents counts the records of all
    // subfolders together.
    bool toldDocs = false;
    while (!w.at_end()) {
        w.next();
        if (w.current().contains(QStringLiteral("<サブフォルダ情報>"))) {
            // Records sit inside a subfolder block here, so walkRecords does not fit and the
            // nesting is done with a group rule. The two names go into members, not into a record,
            // because they are shared by the records that follow them in the block.
            read_block(w, QStringLiteral("</サブフォルダ情報>"),
                       {leaf(u"<その他サブフォルダ名>", currentsubfoldermei),
                        leaf(u"<その他サブフォルダ日本語名>", currentsubfoldernihongomei),
                        group(u"<その他資料情報>", [&](xmlwalk& w) {
                            txmlothrsdata rec;
                            // Copied when the record opens, so a record gets only the names read
                            // before it; the name lines have to precede the documents in the
                            // block.
                            rec.subfoldermei = currentsubfoldermei;
                            rec.subfoldernihongomei = currentsubfoldernihongomei;
                            bool told = false;
                            read_block(
                                w, QStringLiteral("</その他資料情報>"),
                                {leaf(u"<資料名>", rec.siryoumei),
                                 originals<tothrsorignal>(u"<オリジナルファイル情報>", u"</オリジナルファイル情報",
                                                          rec.othrsorignal, told,
                                                          [](tothrsorignal& e) {
                                                              // In this file kind the serial number belongs to the
                                                              // original file, not to the document.
                                                              return std::vector<leafrule>{
                                                                  leaf(u"<シリアル番号>", e.serialno),
                                                                  leaf(u"<オリジナルファイル名>", e.originalfilemei),
                                                                  leaf(u"<オリジナルファイル日本語名>", e.originalfilenihongomei),
                                                                  leaf(u"<オリジナルファイル作成ソフトバージョン情報>",
                                                                       e.originalfilesakuseisoftversionjyouhou),
                                                                  leaf(u"<オリジナルファイル内容>", e.originalfilenaiyou)};
                                                          }),
                                 group(u"<その他>", [&rec](xmlwalk& w) {
                                     // Repeated <予備> values are joined with an ASCII comma here,
                                     // while the other readers use "、".
                                     read_block(w, QStringLiteral("</その他"),
                                                {leaf(u"<請負者説明文>", rec.ukeoisyasetumeibun),
                                                 leaf(u"<発注者説明文>", rec.hattyuusyasetumeibun),
                                                 append(u"<予備>", rec.yobi, QStringLiteral(","))});
                                 })});
                            if (reader_room(data.size(), kMaxDocuments, QStringLiteral("その他資料"), toldDocs))
                                data.push_back(std::move(rec));
                        })});
        }
        if (w.current().contains(QStringLiteral("</othrsdata>"))) break;
    }
    // A subfolder that is named but holds no documents does not count as an empty file.
    if (data.empty() && currentsubfoldermei.isEmpty()) tell_no_records(afilename);
    return true;
}

namespace {

// A meeting record; a failed cut of one of its leaves ends the record.
void readMeetRecord(xmlwalk& w, txmlmeetdata& rec) {
    // Left without its closing bracket because the opening tag can carry attributes. That is also
    // why this record is read line by line and not with one read_block rule list.
    const QString serialOpen = QStringLiteral("<シリアル番号");
    const QString serialClose = QStringLiteral("</シリアル番号>");
    struct Leaf {
        const char16_t* tag;
        QString txmlmeetdata::*field;
    };
    // Pairs each tag with a pointer to member, so one loop can fill whichever field the matching
    // tag belongs to. A new single-line field needs only an entry here.
    static const Leaf leaves[] = {{u"<打合せ簿種類>", &txmlmeetdata::utiawasebosyurui},
                                  {u"<打合せ簿名称>", &txmlmeetdata::utiawasebomeisyou},
                                  {u"<管理区分>", &txmlmeetdata::kanrikubun},
                                  {u"<作成者>", &txmlmeetdata::sakuseisya},
                                  {u"<提出先>", &txmlmeetdata::teisyutusaki},
                                  {u"<発行日付>", &txmlmeetdata::hakkouhizuke},
                                  {u"<受理日付>", &txmlmeetdata::jyurihizuke},
                                  {u"<完了日付>", &txmlmeetdata::kanryouhizuke}};
    bool told = false;
    // The test comes before the step: on entry the current line is the record's opening tag, and
    // on a normal end it is the closing tag.
    while (!w.current().contains(QStringLiteral("</打合せ簿情報>"))) {
        const QString& line = w.next();
        if (line.contains(serialOpen)) {
            const qsizetype gt = line.indexOf(QLatin1Char('>'));
            // Limits the attribute search to the opening tag, so the element's text is not
            // searched. Without a ">" the whole line is used.
            const QString head = gt < 0 ? line : line.left(gt);
            rec.kaiutiawaseboserialbangou = serial_attribute(head, QStringLiteral("下位打合せ簿シリアル番号"));
            rec.jyouiutiawaseboserialbangou = serial_attribute(head, QStringLiteral("上位打合せ簿シリアル番号"));
            const qsizetype end = line.indexOf(serialClose);
            // For <シリアル番号>15</シリアル番号> this takes the text between the first ">" and the closing
            // tag, 15. If either is missing from the line, the serial number becomes empty.
            rec.serialno = gt >= 0 && end > gt ? decode_xml_text(line.mid(gt + 1, end - gt - 1)) : QString();
            continue;
        }
        // cut means the line belonged to a leaf and needs no further tests; failed means its value
        // could not be taken out.
        bool cut = false, failed = false;
        for (const Leaf& l : leaves) {
            const QString tag = QString::fromUtf16(l.tag);
            if (!line.contains(tag)) continue;
            cut = true;
            QString v;
            if (!get_tag_value(line, tag, v))
                failed = true;
            else
                rec.*(l.field) = v;
            break;
        }
        // The caller still stores the record with the fields read so far. Its remaining lines are
        // then passed over by walkRecords, which looks only for the next record tag or the root's
        // closing tag.
        if (failed) return;
        if (cut) continue;
        // The group tags must stand alone on their line, whereas the leaves above are found
        // anywhere in it.
        if (line.trimmed() == QStringLiteral("<関連資料>")) {
            // This block has serial numbers of its own, for the drawings. Reading it as a unit
            // keeps them away from the serial test above, which would overwrite the record's
            // number. Names and numbers are joined into two separate strings.
            read_block(w, QStringLiteral("</関連資料>"),
                       {append(u"<図面ファイル名>", rec.zumenfilemei, QStringLiteral("、")),
                        append(u"<シリアル番号>", rec.zumenserialbangou, QStringLiteral("、"))});
        } else if (line.trimmed() == QStringLiteral("<オリジナルファイル情報>")) {
            torignal e;
            read_block(w, QStringLiteral("</オリジナルファイル情報"),
                       {leaf(u"<打合せ簿オリジナルファイル名>", e.originalfilemei),
                        leaf(u"<打合せ簿オリジナルファイル日本語名>", e.originalfilenihongomei),
                        leaf(u"<打合せ簿オリジナルファイル作成ソフトバージョン情報>", e.originalfilesakuseisoftversionjyouhou),
                        leaf(u"<オリジナルファイル内容>", e.originalfilenaiyou)});
            if (reader_room(rec.meetorignal.size(), kMaxOriginals, QStringLiteral("オリジナルファイル"), told))
                rec.meetorignal.push_back(std::move(e));
        } else if (line.trimmed() == QStringLiteral("<その他>")) {
            read_block(w, QStringLiteral("</その他"),
                       {leaf(u"<請負者説明文>", rec.ukeoisyasetumeibun), leaf(u"<発注者説明文>", rec.hattyuusyasetumeibun),
                        append(u"<予備>", rec.yobi, QStringLiteral("、"))});
        }
    }
}

}  // namespace

bool txmlmeetfunc::get_meetdata(const QString& afilename) {
    memory_clear();
    flagsoftwarejyouhouexist = false;
    const xmlframeresult r = read_xml_frame(afilename, spec_meet());
    if (!r.accepted) return false;
    xmlwalk w(r.lines);
    walkRecords<txmlmeetdata>(w, QStringLiteral("<打合せ簿情報>"), QStringLiteral("</meetdata>"), data,
                              QStringLiteral("打合せ簿"), readMeetRecord);
    if (data.empty()) tell_no_records(afilename);
    return true;
}

bool txmlreportfunc::get_reportdata(const QString& afilename) {
    memory_clear();
    // Assigns a fresh value to the base part only, which clears the flag and all software texts
    // together; data is not touched by it. The other readers reset just the flag, as they fill
    // none of the texts.
    static_cast<tsoftwarejyouhou&>(*this) = tsoftwarejyouhou();
    const xmlframeresult r = read_xml_frame(afilename, spec_report());
    if (!r.accepted) return false;
    xmlwalk w(r.lines);
    // Handed to walkRecords as its before step, so the software block is picked up while the same
    // walk looks for records. On other lines it returns without moving the walk.
    const auto software = [this](xmlwalk& w) {
        if (!w.current().contains(QStringLiteral("<ソフトウェア情報>"))) return;
        // Like leaf, but it also raises the flag, so the flag shows that at least one software
        // value was delivered, not merely that the block was there. f refers to a member of this
        // object and stays valid after the helper returns.
        const auto field = [this](const char16_t* tag, QString& f) {
            return leafrule{QString::fromUtf16(tag),
                            [this, &f](const QString& v) {
                                flagsoftwarejyouhouexist = true;
                                f = v;
                            },
                            {}};
        };
        read_block(w, QStringLiteral("</ソフトウェア情報>"),
                   {field(u"<ソフトウェア名>", softwaremei), field(u"<バージョン情報>", versionjyouhou),
                    field(u"<メーカ名>", makermei), field(u"<メーカ連絡先>", makerrenrakusaki),
                    field(u"<ソフトメーカ用TAG>", softmakertag)});
    };
    walkRecords<txmlreportdata>(
        w, QStringLiteral("<報告書ファイル情報>"), QStringLiteral("</reportdata>"), data, QStringLiteral("報告書"),
        [](xmlwalk& w, txmlreportdata& rec) {
            bool told = false;
            read_block(w, QStringLiteral("</報告書ファイル情報>"),
                       {leaf(u"<報告書名>", rec.houkokusyomei), leaf(u"<報告書副題>", rec.houkokusyofukudai),
                        leaf(u"<報告書ファイル名>", rec.houkokusyofilemei),
                        leaf(u"<報告書ファイル日本語名>", rec.houkokusyofilenihongomei),
                        leaf(u"<報告書ファイル作成ソフトウェア名>", rec.houkokusyofilesakuseisoftwaremei),
                        leaf(u"<設計項目>", rec.sekkeikoumoku), leaf(u"<成果品項目>", rec.seikahinkoumoku),
                        originals<treportorignal>(u"<報告書オリジナルファイル情報>", u"</報告書オリジナルファイル情報",
                                                  rec.reportorignal, told,
                                                  [](treportorignal& e) {
                                                      return std::vector<leafrule>{
                                                          leaf(u"<報告書オリジナルファイル名>", e.originalfilemei),
                                                          leaf(u"<報告書オリジナルファイル日本語名>", e.originalfilenihongomei),
                                                          leaf(u"<報告書オリジナルファイル作成ソフトウェア名>",
                                                               e.originalfilesakuseisoftwaremei)};
                                                  }),
                        group(u"<その他>", [&rec](xmlwalk& w) {
                            // Only the 受注者 note exists in this record; there is no second
                            // explanation field as in the other four.
                            read_block(w, QStringLiteral("</その他"),
                                       {leaf(u"<受注者説明文>", rec.jyutyuusyasetumeibun),
                                        append(u"<予備>", rec.yobi, QStringLiteral("、"))});
                        })});
        },
        software);
    if (data.empty()) tell_no_records(afilename);
    return true;
}

}  // namespace viewer
