#include "views/photoxml.h"

#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "views/xmlframe.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>

namespace viewer {
namespace {

// A walk over the frame's lines as xmlwalk does it, taking them from the file as it goes: never
// past the last line. Lines begin with their first tag; where the next "<" of the current line
// lies, and whether it is the last, is found once, on arrival. Boxes go to `notices`, shown once
// the file is known to be sound.
class viewwalk {
public:
    viewwalk(xmlframereader& frame, QStringList& notices) : notices(notices), frame_(frame) {}
    bool at_end() {
        if (!peeked_) {
            peekHeld_ = frame_.next(peek_);
            peeked_ = true;
        }
        return !peekHeld_;
    }
    QStringView next() {
        if (at_end())
            plat::fail(QStringLiteral("XMLファイルが途中で終わっています（閉じタグが見つかりません）。\r最後の行: %1")
                           .arg(line_.toString()));
        peeked_ = false;
        ++index_;
        line_ = peek_;
        rest_ = find_char(line_, u'<', 1);
        oneMore_ = rest_ > 0 && find_char(line_, u'<', rest_ + 1) < 0;
        return line_;
    }
    // Whether the current line holds the tag.
    bool holds(QStringView tag) const {
        const QStringView line = current();
        if (begins_with(line, tag)) return true;
        if (rest_ <= 0) return false;
        return oneMore_ ? begins_with(line.sliced(rest_), tag) : holds_tag(line.sliced(rest_), tag);
    }
    QStringView current() const {
        if (index_ < 0) plat::fail(QStringLiteral("XMLファイルの読み込み位置が範囲外です (%1)。").arg(index_));
        return line_;
    }
    // The tag's text on the line, entities not decoded; a failed cut is told and gives false.
    bool cut(QStringView line, QStringView tag, QStringView& text) {
        QString fault;
        if (cut_tag_text(line, tag, text, fault)) return true;
        notices << fault;
        return false;
    }

    QStringList& notices;

private:
    xmlframereader& frame_;
    QStringView line_;
    QStringView peek_;
    bool peeked_ = false;
    bool peekHeld_ = false;
    qsizetype index_ = -1;
    qsizetype rest_ = -1;
    bool oneMore_ = false;  // rest_ is the line's last "<"
};

// Block routine: until the current line holds the closing tag, advance and cut the first leaf
// of the table the line holds. A failed cut ends the block at that line.
template <size_t N, class Store>
void readBlock(viewwalk& walk, QStringView closeTag, const QStringView (&tags)[N], Store store) {
    while (!walk.holds(closeTag)) {
        const QStringView line = walk.next();
        for (size_t k = 0; k < N; ++k) {
            if (!walk.holds(tags[k])) continue;
            QStringView text;
            if (!walk.cut(line, tags[k], text)) return;
            store(int(k), text);
            break;
        }
    }
}

// Values that repeat from photo to photo (classes, dates, flags) share one string: the last few
// distinct values of a field are kept, and a value equal to one of them is that string again.
class recentvalues {
public:
    QString take(QStringView text) {
        if (!text.contains(u'&'))
            for (const QString& kept : kept_)
                if (!kept.isNull() && same_text(kept, text)) return kept;
        QString value = decode_xml_text(text);
        kept_[next_] = value;
        next_ = (next_ + 1) % kept_.size();
        return value;
    }

private:
    std::array<QString, 4> kept_;
    size_t next_ = 0;
};

}  // namespace

void txmlphotofunc::initialize_sdata(int sdatanoo) {
    xmlsdata[sdatanoo - 1] = tsdata();
}

bool txmlphotofunc::get_sdata(const QString& photoxmlfilename, qsizetype blockBytes) {
    flagsoftwarejyouhouexist = false;
    memory_clear();
    xmlframereader frame(photoxmlfilename, spec_photo(), blockBytes);
    // Photos and folders are taken while the file is read; a refused or broken file keeps none of
    // them (the folders read before stay), and what the walk would have said is said only of a
    // sound file, as is a failure of the walk.
    QStringList notices;
    const QString folders[] = {syasinfoldermei, sankouzufoldermei, tekiyoukijun};
    std::exception_ptr failure;
    bool walked = false;
    try {
        walked = readPhotos(frame, notices);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!frame.conclude()) {
        syasinfoldermei = folders[0];
        sankouzufoldermei = folders[1];
        tekiyoukijun = folders[2];
        xmlsdata.clear();
        xmlsdata.shrink_to_fit();
        return false;
    }
    for (const QString& notice : notices) t4::program_dialogs().information(notice);
    if (failure) std::rethrow_exception(failure);
    if (!walked) return false;
    if (xmlsdata.empty()) tell_no_records(photoxmlfilename);
    return true;
}

bool txmlphotofunc::readPhotos(xmlframereader& frame, QStringList& notices) {
    static constexpr QStringView kPhoto = u"<写真情報>";
    static constexpr QStringView kPhotoEnd = u"</写真情報>";
    static constexpr QStringView kBasicTags[] = {u"<写真フォルダ名>", u"<参考図フォルダ名>", u"<適用要領基準>", u"<適用基準>"};
    static constexpr QStringView kFileTags[] = {u"<シリアル番号>", u"<写真ファイル名>", u"<写真ファイル日本語名>",
                                                u"<メディア番号>"};
    static constexpr QStringView kKindTags[] = {u"<写真-大分類>", u"<写真区分>", u"<工種>",          u"<種別>",
                                                u"<細別>",        u"<写真タイトル>", u"<工種区分予備>"};
    static constexpr QStringView kExtraTags[] = {u"<参考図ファイル名>", u"<参考図ファイル日本語名>", u"<参考図タイトル>",
                                                 u"<付加情報予備>"};
    static constexpr QStringView kShotTags[] = {u"<撮影箇所>", u"<撮影年月日>"};
    static constexpr QStringView kLeafTags[] = {u"<施工管理値>", u"<代表写真>", u"<提出頻度写真>", u"<請負者説明文>"};

    // The array is sized once from the file: no photo is written in fewer bytes than this.
    constexpr qint64 kLeastPhotoBytes = 512;
    xmlsdata.reserve(size_t(std::min<qint64>(kMaxPhotos, QFileInfo(frame.path()).size() / kLeastPhotoBytes + 1)));
    recentvalues shared[8];  // the five classes, the class remark, the drawings' remark, the date
    recentvalues flags[2];
    viewwalk walk(frame, notices);
    bool capacityNoticeShown = false;
    while (!walk.at_end()) {
        walk.next();
        if (walk.holds(u"</photodata>")) break;
        if (walk.holds(u"<基礎情報>")) {
            // Deliveries name the guideline 適用要領基準; older files 適用基準.
            readBlock(walk, u"</基礎情報>", kBasicTags, [this](int k, QStringView v) {
                (k == 0 ? syasinfoldermei : k == 1 ? sankouzufoldermei : tekiyoukijun) = decode_xml_text(v);
            });
        }
        if (!walk.holds(kPhoto)) continue;

        // Photos beyond the array's capacity are read but not kept.
        tsdata scratch;
        tsdata* rec = &scratch;
        if (xmlsdatasuu() < kMaxPhotos) {
            xmlsdata.emplace_back();
            rec = &xmlsdata.back();
        } else if (!capacityNoticeShown) {
            capacityNoticeShown = true;
            notices << QStringLiteral("写真が%1枚を超えていますので、%2枚目以降の写真は表示しません。").arg(kMaxPhotos).arg(kMaxPhotos + 1);
        }
        tfukajyouhou extraEntry;
        bool extraNoticeShown = false;
        for (;;) {
            walk.next();
            if (walk.holds(u"<写真ファイル情報>")) {
                readBlock(walk, u"</写真ファイル情報>", kFileTags, [rec](int k, QStringView v) {
                    switch (k) {
                    case 0: rec->serialbangou = plat::delphi::strToInt(decode_xml_text(v)); break;
                    case 1: rec->syasinfilemei = decode_xml_text(v); break;
                    case 2: rec->syasinfilenihongomei = decode_xml_text(v); break;
                    default: rec->mediabangou = plat::delphi::strToInt(decode_xml_text(v)); break;
                    }
                });
            }
            if (walk.holds(u"<撮影工種区分>")) {
                static QString tsdata::* const fields[] = {&tsdata::syasindaibunrui, &tsdata::syasinkubun, &tsdata::kousyu,
                                                           &tsdata::syubetu,         &tsdata::saibetu,     &tsdata::syasintitle,
                                                           &tsdata::kousyukubunyobi};
                readBlock(walk, u"</撮影工種区分>", kKindTags, [rec, &shared](int k, QStringView v) {
                    // The title is the photo's own; the classes repeat.
                    rec->*fields[k] = k == 5 ? decode_xml_text(v) : shared[k < 5 ? k : 5].take(v);
                });
            }
            if (walk.holds(u"<付加情報>")) {
                // An entry beyond the record's capacity is read into a scratch entry and dropped.
                tfukajyouhou* entry = &extraEntry;
                if (rec->fukajyouhousuu() < tsdata::kMaxFukajyouhou) {
                    rec->fukajyouhou.emplace_back();
                    entry = &rec->fukajyouhou.back();
                } else if (!extraNoticeShown) {
                    extraNoticeShown = true;
                    notices << QStringLiteral("写真%1の参考図（付加情報）が%2件を超えていますので、%3件目以降は表示しません。")
                                   .arg(rec->syasinfilemei)
                                   .arg(tsdata::kMaxFukajyouhou)
                                   .arg(tsdata::kMaxFukajyouhou + 1);
                }
                readBlock(walk, u"</付加情報>", kExtraTags, [entry, &shared](int k, QStringView v) {
                    (k == 0   ? entry->sankouzufilemei
                     : k == 1 ? entry->sankouzufilenihongomei
                     : k == 2 ? entry->sankouzutitle
                              : entry->fukajyouhouyobi) = k == 3 ? shared[6].take(v) : decode_xml_text(v);
                });
            }
            if (walk.holds(u"<撮影情報>")) {
                readBlock(walk, u"</撮影情報>", kShotTags, [rec, &shared](int k, QStringView v) {
                    if (k == 0) rec->satueikasyo = decode_xml_text(v);
                    else rec->satueinengappi = shared[7].take(v);
                });
            }
            const QStringView c = walk.current();
            static QString tsdata::* const leafFields[] = {&tsdata::sekoukanriti, &tsdata::daihyousyasin,
                                                           &tsdata::teisyutuhindosyasin, &tsdata::ukeoisyasetumeibun};
            for (size_t k = 0; k < std::size(kLeafTags); ++k) {
                if (!walk.holds(kLeafTags[k])) continue;
                QStringView text;
                if (!walk.cut(c, kLeafTags[k], text)) return false;
                // The two flags are "0" or "1" in nearly every photo.
                rec->*leafFields[k] = k == 1 || k == 2 ? flags[k - 1].take(text) : decode_xml_text(text);
                break;
            }
            if (walk.holds(kPhotoEnd)) break;
        }
    }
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
