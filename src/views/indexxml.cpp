/*
 * Reads the construction and the work index into their field sets. Both get functions describe
 * their file as sections, each an opening tag with a routine, and hand them to readIndex, which
 * clears the object, has the file checked and walks its lines. When a section tag turns up, its
 * routine calls read_block with rules that store values or go into nested groups. Place, facility,
 * spare and software maker sections are the same for both families, so readIndex adds them itself.
 * The rules hold references into the index object, which must stay in place during the read.
 */
#include "views/indexxml.h"

#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "views/xmlframe.h"


namespace viewer {
namespace {

using Rules = std::vector<leafrule>;

// For tags expected once: a repeated tag replaces the earlier value. The field is held by
// reference.
leafrule leaf(const char16_t* tag, QString& field) {
    return {QString::fromUtf16(tag), [&field](const QString& v) { field = v; }, nullptr};
}
// Converts when the tag is met; without the tag the field keeps the value memory_clear gave it.
leafrule intLeaf(const char16_t* tag, int& field) {
    return {QString::fromUtf16(tag), [&field](const QString& v) { field = plat::delphi::strToInt(v); }, nullptr};
}
// For tags that can repeat: "1" and then "2" give "1、2". The separator is added only when
// something is already there, so the first value has none before it.
leafrule joinedLeaf(const char16_t* tag, QString& field) {
    return {QString::fromUtf16(tag),
            [&field](const QString& v) {
                if (!field.isEmpty()) field += QStringLiteral("、");
                field += v;
            },
            nullptr};
}

// A nested group of string fields that appends a record when at least one value was found.
// A tag repeated inside one group (several 工種 of one work type) is joined with "、".
template <class Rec>
leafrule group(const char16_t* tag, const char16_t* closeTag, std::vector<Rec>& list,
               std::vector<std::pair<const char16_t*, QString Rec::*>> fields) {
    // The field table and the close tag are copied into the routine, because it runs after this
    // function has returned. The list is held by reference and must still exist then.
    return {QString::fromUtf16(tag), nullptr, [&list, fields, closeTag](xmlwalk& walk) {
                // Record, flag and rules are made anew for each block, so nothing carries over
                // from one record to the next.
                Rec rec;
                bool found = false;
                Rules rules;
                // f = f gives the lambda its own copy of the member pointer, since C++17 doesn't
                // let a structured binding be captured directly.
                for (const auto& [t, f] : fields)
                    rules.push_back({QString::fromUtf16(t), [&rec, &found, f = f](const QString& v) {
                                         if (!(rec.*f).isEmpty()) rec.*f += QStringLiteral("、");
                                         rec.*f += v;
                                         // Set by any field tag handed over, whatever its value,
                                         // so the record is kept if at least one of its tags was
                                         // present.
                                         found = true;
                                     }, nullptr});
                read_block(walk, QString::fromUtf16(closeTag), rules);
                if (found) list.push_back(rec);
            }};
}

const std::vector<std::pair<const char16_t*, QString tsokutendata::*>> kPointFields{
    {u"<起点側測点-n>", &tsokutendata::kitenn},
    {u"<起点側測点-m>", &tsokutendata::kitenm},
    {u"<終点側測点-n>", &tsokutendata::syuutenn},
    {u"<終点側測点-m>", &tsokutendata::syuutenm}};
// Stores into the same members as kPointFields. A record therefore doesn't tell whether it is a
// point or a mark; only the list that holds it does.
const std::vector<std::pair<const char16_t*, QString tsokutendata::*>> kMarkFields{
    {u"<起点側距離標-n>", &tsokutendata::kitenn},
    {u"<起点側距離標-m>", &tsokutendata::kitenm},
    {u"<終点側距離標-n>", &tsokutendata::syuutenn},
    {u"<終点側距離標-m>", &tsokutendata::syuutenm}};

// Works on the common base, so both index families use it with their own object.
leafrule addressGroup(tindexcommon& d) {
    return group<tjyuusyodata>(u"<住所情報>", u"</住所情報>", d.jyuusyodata,
                               {{u"<住所コード>", &tjyuusyodata::jyuusyocode}, {u"<住所>", &tjyuusyodata::jyuusyo}});
}

// <場所情報> with its routes and boundary coordinates.
void readPlace(xmlwalk& walk, tindexcommon& d) {
    Rules rules{
        leaf(u"<測地系>", d.sokutikei),
        {QStringLiteral("<水系-路線情報>"), nullptr,
         [&d](xmlwalk& w) {
             // The route is added before its content is read, so a route block without values
             // still counts as one, unlike the records made by group. The reference r stays valid
             // because the rules below add only to the route's own lists.
             d.suikeirosendata.emplace_back();
             tsuikeirosendata& r = d.suikeirosendata.back();
             read_block(w, QStringLiteral("</水系-路線情報>"),
                        {leaf(u"<対象水系路線名>", r.taisyousuikeirosenmei),
                         leaf(u"<現道-旧道区分>", r.gendoukyuudoukubun), leaf(u"<対象河川コード>", r.taisyoukasencode),
                         leaf(u"<左右岸上下線コード>", r.sayuu),
                         group<tsokutendata>(u"<測点情報>", u"</測点情報>", r.sokutendata, kPointFields),
                         group<tsokutendata>(u"<距離標情報>", u"</距離標情報>", r.kyorihyoudata, kMarkFields)});
         }},
        {QStringLiteral("<境界座標情報>"), nullptr,
         [&d](xmlwalk& w) {
             // The four boundary values are single fields of the index and not of a route; a
             // second block would overwrite them.
             read_block(w, QStringLiteral("</境界座標情報>"),
                        {leaf(u"<西側境界座標経度>", d.keidonisi), leaf(u"<東側境界座標経度>", d.keidohigasi),
                         leaf(u"<北側境界座標緯度>", d.idokita), leaf(u"<南側境界座標緯度>", d.idominami)});
         }},
    };
    read_block(walk, QStringLiteral("</場所情報>"), rules);
}

// Only informs the user; the caller goes on and keeps what was read. An index without the tag
// leaves the string empty and gets the same message.
void softmakerCheck(const QString& softmakertag) {
    if (!softmakertag.contains(QStringLiteral("テッセル電子納品")))
        t4::program_dialogs().information(QStringLiteral("このビューワは「テッセル電子納品3」専用のビューワです。\r"
                                        "この電子成果は「テッセル電子納品3」以外のソフトで作成されたものですので、"
                                        "誤動作することがあり得ます。"));
}

using Sections = std::vector<std::pair<QString, std::function<void(xmlwalk&)>>>;

// The INDEX walk: each pass tests the section tags in order, then the root close tag.
void walkSections(xmlwalk& walk, const QString& rootClose, const Sections& sections) {
    for (;;) {
        walk.next();
        // Tests the current line afresh for each section, because a routine moves the walk. If one
        // section ends on the line where another begins, the second is still found in the same
        // pass, provided it stands later in the list.
        for (const auto& [tag, routine] : sections)
            if (walk.current().contains(tag)) routine(walk);
        // Tested after the sections, so a section on the same line as the root's close tag is read
        // before the walk ends.
        if (walk.current().contains(rootClose)) return;
    }
}

// Reads either index file from empty fields. The sections are tested in the order: the
// family's `front` ones (media, then the section naming the work), place, facility, the
// family's `middle` ones (client, contractor...), spare and the software maker's tag. A section
// that is not there leaves its fields empty.
template <class Index>
bool readIndex(Index& index, const QString& file, const xmlreaderspec& spec, const QString& rootClose,
               Sections front, const Sections& middle) {
    // Comes before the file is read, so a refused file leaves the fields empty and not filled from
    // an earlier one. The routines passed in hold the object's address, which the clearing doesn't
    // change.
    index.memory_clear();
    const xmlframeresult frame = read_xml_frame(file, spec);
    if (!frame.accepted) return false;
    // Has to follow memory_clear, which replaces the whole object and would lose the flag.
    index.telecom = frame.telecom;
    xmlwalk walk(frame.lines);

    // The order counts for sections that share a line, as walkSections tries them from first to
    // last.
    Sections sections = std::move(front);
    sections.push_back({QStringLiteral("<場所情報>"), [&index](xmlwalk& w) { readPlace(w, index); }});
    sections.push_back({QStringLiteral("<施設情報>"), [&index](xmlwalk& w) {
                            read_block(w, QStringLiteral("</施設情報>"), {leaf(u"<施設名称>", index.sisetumeisyou)});
                        }});
    sections.insert(sections.end(), middle.begin(), middle.end());
    // The spare field and the maker's tag are single values directly under the root, not blocks
    // with a close tag of their own, so they are read with read_leaf_section.
    sections.push_back(
        {QStringLiteral("<予備>"), [&index](xmlwalk& w) { read_leaf_section(w, QStringLiteral("<予備>"), index.yobi); }});
    sections.push_back({QStringLiteral("<ソフトメーカ用TAG>"), [&index](xmlwalk& w) {
                            read_leaf_section(w, QStringLiteral("<ソフトメーカ用TAG>"), index.softmakertag);
                        }});
    walkSections(walk, rootClose, sections);

    // Possible only after the walk, which is what fills softmakertag.
    softmakerCheck(index.softmakertag);
    return true;
}

}  // namespace

// Assigning a new object resets the inherited common fields and the lists too, so a field added
// later is covered without a change here.
void txmlindex_cfunc::memory_clear() {
    *this = txmlindex_cfunc();
}

bool txmlindex_cfunc::get_index_cdata(const QString& afilename) {
    // Reads the media section. Folder names and their Japanese names arrive as separate tags and
    // are kept in two strings that have to hold the same number of entries, each ended by
    // kListSeparator; the index view takes them apart in step.
    auto basics = [this](xmlwalk& w) {
        // Both strings are only ever appended to below, so a second media section would otherwise
        // add to the first.
        sonotaoriginalfoldermei.clear();
        sonotaoriginalfoldernihongomei.clear();
        // True while the last folder name still waits for its Japanese name.
        bool pending = false;
        Rules rules{intLeaf(u"<メディア番号>", mediabangou),
                    intLeaf(u"<メディア総枚数>", mediasoumaisuu),
                    leaf(u"<発注図フォルダ名>", hattyuuzumenfoldermei),
                    leaf(u"<特記仕様書オリジナルファイルフォルダ名>", tokkifoldermei),
                    leaf(u"<打合せ簿フォルダ名>", utiawasefoldermei),
                    leaf(u"<打合せ簿オリジナルファイルフォルダ名>", utiawaseoriginalfoldermei),
                    leaf(u"<施工計画書フォルダ名>", sekoufoldermaei),
                    leaf(u"<施工計画書オリジナルファイルフォルダ名>", sekouoriginalfoldermei),
                    leaf(u"<完成図フォルダ名>", kanseizumenfoldermei),
                    leaf(u"<写真フォルダ名>", syasinfoldermei),
                    leaf(u"<その他フォルダ名>", sonotafoldermei),
                    {QStringLiteral("<その他オリジナルファイルフォルダ名>"),
                     [this, &pending](const QString& v) {
                         // The previous folder had no Japanese name, so an empty entry holds its
                         // place. With | for the separator, folders A and B and then 甲 give "A|B|"
                         // and "|甲|", which keeps 甲 with B.
                         if (pending) sonotaoriginalfoldernihongomei += kListSeparator;
                         sonotaoriginalfoldermei += v + kListSeparator;
                         pending = true;
                     },
                     nullptr},
                    {QStringLiteral("<その他オリジナルファイルフォルダ日本語名>"),
                     [this, &pending](const QString& v) {
                         // A Japanese name without a folder before it is reported but still
                         // stored.
                         if (!pending) t4::program_dialogs().information(QStringLiteral("error #2132"));
                         sonotaoriginalfoldernihongomei += v + kListSeparator;
                         pending = false;
                     },
                     nullptr},
                    leaf(u"<設備図書フォルダ名>", setubitosyofoldermei),
                    leaf(u"<設備図書オリジナルファイルフォルダ名>", setubitosyooriginalfoldermei),
                    leaf(u"<適用要領基準>", tekiyouryouryoukijun)};
        read_block(w, QStringLiteral("</基礎情報>"), rules);
        // Closes the list for a last folder without a Japanese name, which no later folder tag
        // would do. It applies only when the walk stopped at the section's own close tag.
        if (pending && w.current().contains(QStringLiteral("</基礎情報>"))) sonotaoriginalfoldernihongomei += kListSeparator;
    };
    // The work types and addresses in this section can occur several times and go to lists; the
    // other tags each fill one field.
    auto project = [this](xmlwalk& w) {
        read_block(w, QStringLiteral("</工事件名等>"),
                   {leaf(u"<発注年度>", hattyuunendo), leaf(u"<工事番号>", koujibangou), leaf(u"<工事名称>", koujimeisyou),
                    leaf(u"<工事実績システムバージョン番号>", koujijissekiversionbangou),
                    leaf(u"<工事分野>", koujibunya), leaf(u"<工事業種>", koujigyousyu),
                    group<tkousyudata_c>(u"<工種-工法型式>", u"</工種-工法型式>", kousyudata,
                                         {{u"<工種>", &tkousyudata_c::kousyu},
                                          {u"<工法型式>", &tkousyudata_c::kouhoukatasiki}}),
                    addressGroup(*this), leaf(u"<工期開始日>", koukikasibi), leaf(u"<工期終了日>", koukisyuuryoubi),
                    leaf(u"<工事内容>", koujinaiyou)});
    };
    // Both routines capture this and run inside readIndex, so they write to the object being read.
    // The client and contractor sections are passed as the middle part, which is tested after
    // place and facility.
    return readIndex(
        *this, afilename, spec_index_c(), QStringLiteral("</constdata>"),
        {{QStringLiteral("<基礎情報>"), basics}, {QStringLiteral("<工事件名等>"), project}},
        {{QStringLiteral("<発注者情報>"),
          [this](xmlwalk& w) {
              read_block(w, QStringLiteral("</発注者情報>"),
                         {leaf(u"<発注者-大分類>", hattyuusyadaibunrui), leaf(u"<発注者-中分類>", hattyuusyatyuubunrui),
                          leaf(u"<発注者-小分類>", hattyuusyasyoubunrui), leaf(u"<発注者コード>", hattyuusyacode)});
          }},
         {QStringLiteral("<請負者情報>"), [this](xmlwalk& w) {
              read_block(w, QStringLiteral("</請負者情報>"),
                         {leaf(u"<請負者名>", ukeoisyamei), leaf(u"<請負者コード>", ukeoisyacode)});
          }}});
}

void txmlindex_dfunc::memory_clear() {
    *this = txmlindex_dfunc();
}

// Follows the same path as the construction index, but with the spec, root close tag and sections
// of the work index. The result is false only when the file was refused.
bool txmlindex_dfunc::get_index_ddata(const QString& afilename) {
    return readIndex(
        *this, afilename, spec_index_d(), QStringLiteral("</gyomudata>"),
        {{QStringLiteral("<基礎情報>"),
          [this](xmlwalk& w) {
              read_block(w, QStringLiteral("</基礎情報>"),
                         {intLeaf(u"<メディア番号>", mediabangou), intLeaf(u"<メディア総枚数>", mediasoumaisuu),
                          leaf(u"<報告書フォルダ名>", houkokusyofoldermei),
                          leaf(u"<報告書オリジナルファイルフォルダ名>", houkokusyooriginalfilefoldermei),
                          leaf(u"<図面フォルダ名>", zumenfoldermei), leaf(u"<写真フォルダ名>", syasinfoldermaei),
                          leaf(u"<測量データフォルダ名>", sokuryoudatafoldermei),
                          leaf(u"<地質データフォルダ名>", tisitudatafoldermei),
                          leaf(u"<適用要領基準>", tekiyouryouryoukijun)});
          }},
         {QStringLiteral("<業務件名等>"),
          [this](xmlwalk& w) {
              // The work name is read here; the index view shows it both in the heading and in the
              // body of the page.
              read_block(w, QStringLiteral("</業務件名等>"),
                         {leaf(u"<業務実績システムバージョン番号>", gyoumujissekisystemverisonbangou),
                          leaf(u"<業務実績システム登録番号>", gyoumujissekisystemtourokubangou),
                          leaf(u"<設計書コード>", sekkeisyocode), leaf(u"<業務名称>", gyoumumeisyou),
                          addressGroup(*this), leaf(u"<履行期間-着手>", tyakusyu),
                          leaf(u"<履行期間-完了>", kanryou)});
          }}},
        {{QStringLiteral("<発注者情報>"),
          [this](xmlwalk& w) {
              read_block(w, QStringLiteral("</発注者情報>"),
                         {leaf(u"<発注者機関コード>", hattyuusyacode), leaf(u"<発注者機関事務所名>", hattyuusyamei)});
          }},
         {QStringLiteral("<受注者情報>"),
          [this](xmlwalk& w) {
              read_block(w, QStringLiteral("</受注者情報>"),
                         {leaf(u"<受注者コード>", jyutyuusyacode), leaf(u"<受注者名>", jyutyuusyamei)});
          }},
         {QStringLiteral("<業務情報>"), [this](xmlwalk& w) {
              // Field codes and keywords can repeat within the section and are joined with "、";
              // the main content and the summary keep only their last value.
              read_block(w, QStringLiteral("</業務情報>"),
                         {leaf(u"<主な業務の内容>", omonagyoumu), joinedLeaf(u"<業務分野コード>", bunyacode),
                          joinedLeaf(u"<業務キーワード>", keyword), leaf(u"<業務概要>", gyoumugaiyou)});
          }}});
}

}  // namespace viewer
