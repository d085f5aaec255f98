// PHOTO.XML as the viewer reads it: one record per <写真情報>, and the photo arrays the
// page builders, the browse form and the thumbnail dialogs work on.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace viewer {

class xmlframereader;

// One <付加情報> (reference drawing) of a photo.
struct tfukajyouhou {
    QString sankouzufilemei;
    QString sankouzufilenihongomei;
    QString sankouzutitle;
    QString sankouzumime;
    QString fukajyouhouyobi;
};

// One photo of PHOTO.XML.
struct tsdata {
    static constexpr int kMaxFukajyouhou = 10;

    int serialbangou = 0;
    int mediabangou = 0;
    QString syasinfilemei;
    QString syasinfilenihongomei;
    QString syasinmime;
    QString syasinfilejyouhouyobi;
    QString syasindaibunrui;
    QString syasinkubun;
    QString kousyu;
    QString syubetu;
    QString saibetu;
    QString syasintitle;
    QString kousyukubunyobi;
    std::vector<tfukajyouhou> fukajyouhou;  // at most kMaxFukajyouhou; fukajyouhousuu = size()
    QString satueikasyo;
    QString satueinengappi;
    QString satueijyouhouyobi;
    QString sekoukanriti;
    QString sekoukanritiyobi;
    QString jyoukyousetumeiyobi;
    QString ukeoisyasetumeibun;
    QString syasinjyouhouyobi;
    QString daihyousyasin;
    QString teisyutuhindosyasin;

    int fukajyouhousuu() const { return static_cast<int>(fukajyouhou.size()); }
};

// A photo array; positions are 1-based in the operations below.
using tsdataarray = std::vector<tsdata>;

class txmlphotofunc {
public:
    static constexpr int kMaxPhotos = 10000;

    // <基礎情報>
    QString syasinfoldermei;
    QString sankouzufoldermei;
    QString tekiyoukijun;
    bool flagsoftwarejyouhouexist = false;

    tsdataarray xmlsdata;
    tsdataarray xmlsdata2;
    tsdataarray xmlsdatabackup;
    tsdataarray xmlsdata3;
    bool flagxmlsdatabackup = false;

    int xmlsdatasuu() const { return static_cast<int>(xmlsdata.size()); }

    // Reads PHOTO.XML into xmlsdata, the file a block of blockBytes at a time; false when refused
    // or a leaf of <写真情報> cannot be cut.
    bool get_sdata(const QString& photoxmlfilename, qsizetype blockBytes = 64 * 1024);

    void initialize_sdata(int sdatanoo);
    void memory_clear() { xmlsdata.clear(); }
    void memory_clear2() { xmlsdata2.clear(); }
    void memory_clear3() { xmlsdata3.clear(); }
    void copysdataa(int fromi, int toi) { xmlsdata[toi - 1] = xmlsdata[fromi - 1]; }
    static void copysdataa2(const tsdata& from, tsdata& to) { to = from; }
    // Inserts a blank photo before photo pos (1..xmlsdatasuu); other positions are refused
    // (false) and nothing changes.
    bool insertsdata(int pos);
    // Puts the backed-up array back when a backup is held.
    void restore_sdata();

private:
    bool readPhotos(xmlframereader& frame, QStringList& notices);
};

}  // namespace viewer
