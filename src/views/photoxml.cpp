#include "views/photoxml.h"

#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "views/xmlframe.h"

namespace viewer {
namespace {

struct Leaf {
    const char16_t* tag;
    QString tsdata::*field;
};

// Block routine: until the current line holds the closing tag, advance and cut the first leaf
// of the table the line holds. A failed cut ends the block at that line.
template <class Store>
void readBlock(xmlwalk& walk, const QString& closeTag, const QStringList& tags, Store store) {
    while (!walk.current().contains(closeTag)) {
        const QString& line = walk.next();
        for (int k = 0; k < tags.size(); ++k) {
            if (!line.contains(tags[k])) continue;
            QString value;
            if (!get_tag_value(line, tags[k], value)) return;
            store(k, value);
            break;
        }
    }
}

}  // namespace

void txmlphotofunc::initialize_sdata(int sdatanoo) {
    xmlsdata[sdatanoo - 1] = tsdata();
}

bool txmlphotofunc::get_sdata(const QString& photoxmlfilename) {
    flagsoftwarejyouhouexist = false;
    memory_clear();
    const xmlframeresult frame = read_xml_frame(photoxmlfilename, spec_photo());
    if (!frame.accepted) return false;

    xmlwalk walk(frame.lines);
    bool capacityNoticeShown = false;
    while (!walk.at_end()) {
        const QString& line = walk.next();
        if (line.contains(QStringLiteral("</photodata>"))) break;
        if (line.contains(QStringLiteral("<基礎情報>"))) {
            readBlock(walk, QStringLiteral("</基礎情報>"),
                      // Deliveries name the guideline 適用要領基準; older files 適用基準.
                      {QStringLiteral("<写真フォルダ名>"), QStringLiteral("<参考図フォルダ名>"),
                       QStringLiteral("<適用要領基準>"), QStringLiteral("<適用基準>")},
                      [this](int k, const QString& v) {
                          (k == 0 ? syasinfoldermei : k == 1 ? sankouzufoldermei : tekiyoukijun) = v;
                      });
        }
        if (!walk.current().contains(QStringLiteral("<写真情報>"))) continue;

        // Photos beyond the array's capacity are read but not kept.
        tsdata scratch;
        tsdata* rec = &scratch;
        if (xmlsdatasuu() < kMaxPhotos) {
            xmlsdata.emplace_back();
            rec = &xmlsdata.back();
        } else if (!capacityNoticeShown) {
            capacityNoticeShown = true;
            t4::program_dialogs().information(QStringLiteral("写真が%1枚を超えていますので、%2枚目以降の写真は表示しません。")
                                 .arg(kMaxPhotos)
                                 .arg(kMaxPhotos + 1));
        }
        tfukajyouhou extraEntry;
        bool extraNoticeShown = false;
        for (;;) {
            const QString& l = walk.next();
            if (l.contains(QStringLiteral("<写真ファイル情報>"))) {
                readBlock(walk, QStringLiteral("</写真ファイル情報>"),
                          {QStringLiteral("<シリアル番号>"), QStringLiteral("<写真ファイル名>"),
                           QStringLiteral("<写真ファイル日本語名>"), QStringLiteral("<メディア番号>")},
                          [rec](int k, const QString& v) {
                              switch (k) {
                              case 0: rec->serialbangou = plat::delphi::strToInt(v); break;
                              case 1: rec->syasinfilemei = v; break;
                              case 2: rec->syasinfilenihongomei = v; break;
                              default: rec->mediabangou = plat::delphi::strToInt(v); break;
                              }
                          });
            }
            if (walk.current().contains(QStringLiteral("<撮影工種区分>"))) {
                static const std::vector<QString tsdata::*> fields{
                    &tsdata::syasindaibunrui, &tsdata::syasinkubun, &tsdata::kousyu,         &tsdata::syubetu,
                    &tsdata::saibetu,         &tsdata::syasintitle, &tsdata::kousyukubunyobi};
                readBlock(walk, QStringLiteral("</撮影工種区分>"),
                          {QStringLiteral("<写真-大分類>"), QStringLiteral("<写真区分>"), QStringLiteral("<工種>"),
                           QStringLiteral("<種別>"), QStringLiteral("<細別>"), QStringLiteral("<写真タイトル>"),
                           QStringLiteral("<工種区分予備>")},
                          [rec](int k, const QString& v) { rec->*fields[k] = v; });
            }
            if (walk.current().contains(QStringLiteral("<付加情報>"))) {
                // An entry beyond the record's capacity is read into a scratch entry and dropped.
                tfukajyouhou* entry = &extraEntry;
                if (rec->fukajyouhousuu() < tsdata::kMaxFukajyouhou) {
                    rec->fukajyouhou.emplace_back();
                    entry = &rec->fukajyouhou.back();
                } else if (!extraNoticeShown) {
                    extraNoticeShown = true;
                    t4::program_dialogs().information(QStringLiteral("写真%1の参考図（付加情報）が%2件を超えていますので、%3件目以降は表示しません。")
                                         .arg(rec->syasinfilemei)
                                         .arg(tsdata::kMaxFukajyouhou)
                                         .arg(tsdata::kMaxFukajyouhou + 1));
                }
                readBlock(walk, QStringLiteral("</付加情報>"),
                          {QStringLiteral("<参考図ファイル名>"), QStringLiteral("<参考図ファイル日本語名>"),
                           QStringLiteral("<参考図タイトル>"), QStringLiteral("<付加情報予備>")},
                          [entry](int k, const QString& v) {
                              (k == 0   ? entry->sankouzufilemei
                               : k == 1 ? entry->sankouzufilenihongomei
                               : k == 2 ? entry->sankouzutitle
                                        : entry->fukajyouhouyobi) = v;
                          });
            }
            if (walk.current().contains(QStringLiteral("<撮影情報>"))) {
                readBlock(walk, QStringLiteral("</撮影情報>"),
                          {QStringLiteral("<撮影箇所>"), QStringLiteral("<撮影年月日>")},
                          [rec](int k, const QString& v) { (k == 0 ? rec->satueikasyo : rec->satueinengappi) = v; });
            }
            const QString& c = walk.current();
            static const QStringList leafTags{QStringLiteral("<施工管理値>"), QStringLiteral("<代表写真>"),
                                              QStringLiteral("<提出頻度写真>"), QStringLiteral("<請負者説明文>")};
            QString tsdata::*leafFields[] = {&tsdata::sekoukanriti, &tsdata::daihyousyasin,
                                             &tsdata::teisyutuhindosyasin, &tsdata::ukeoisyasetumeibun};
            bool leafFailed = false;
            for (int k = 0; k < leafTags.size(); ++k) {
                if (!c.contains(leafTags[k])) continue;
                QString value;
                if (!get_tag_value(c, leafTags[k], value)) {
                    leafFailed = true;
                    break;
                }
                rec->*leafFields[k] = value;
                break;
            }
            if (leafFailed) return false;
            if (c.contains(QStringLiteral("</写真情報>"))) break;
        }
    }
    if (xmlsdata.empty()) tell_no_records(photoxmlfilename);
    return true;
}

bool txmlphotofunc::insertsdata(int pos) {
    if (pos < 1 || pos > xmlsdatasuu()) return false;
    xmlsdata.insert(xmlsdata.begin() + (pos - 1), tsdata());
    return true;
}

void txmlphotofunc::restore_sdata() {
    if (!flagxmlsdatabackup) return;
    flagxmlsdatabackup = false;
    xmlsdata = std::move(xmlsdatabackup);
    xmlsdatabackup.clear();
}

}  // namespace viewer
