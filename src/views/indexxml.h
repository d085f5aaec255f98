// INDEX_C.XML / INDEX_D.XML (and their telecom variants) as the viewer reads them.
#pragma once

#include <QString>
#include <vector>

namespace viewer {

struct tkousyudata_c {
    QString kousyu, kouhoukatasiki;
};
struct tjyuusyodata {
    QString jyuusyocode, jyuusyo;
};
// A survey point or a distance mark.
struct tsokutendata {
    QString kitenn, kitenm, syuutenn, syuutenm;
};
struct tsuikeirosendata {
    QString taisyousuikeirosenmei, gendoukyuudoukubun, taisyoukasencode, sayuu;
    std::vector<tsokutendata> sokutendata;
    std::vector<tsokutendata> kyorihyoudata;
};

// Fields both index files share.
struct tindexcommon {
    int mediabangou = 0;
    int mediasoumaisuu = 0;
    QString tekiyouryouryoukijun;
    QString softmakertag;
    QString sokutikei;
    QString keidonisi, keidohigasi, idokita, idominami;
    QString sisetumeisyou;
    QString yobi;
    bool telecom = false;  // named a telecom DTD (INDEX_EC / INDEX_ED)
    std::vector<tjyuusyodata> jyuusyodata;
    std::vector<tsuikeirosendata> suikeirosendata;
};

class txmlindex_cfunc : public tindexcommon {
public:
    QString hattyuuzumenfoldermei, tokkifoldermei, utiawasefoldermei, utiawaseoriginalfoldermei;
    QString sekoufoldermaei, sekouoriginalfoldermei, kanseizumenfoldermei, syasinfoldermei, sonotafoldermei;
    QString sonotaoriginalfoldermei;         // entries each ended by "!%
    QString sonotaoriginalfoldernihongomei;  // parallel entries, same terminator
    QString setubitosyofoldermei, setubitosyooriginalfoldermei;
    QString hattyuunendo, koujibangou, koujimeisyou, koujijissekiversionbangou, koujibunya, koujigyousyu;
    QString koukikasibi, koukisyuuryoubi, koujinaiyou;
    QString hattyuusyadaibunrui, hattyuusyatyuubunrui, hattyuusyasyoubunrui, hattyuusyacode;
    QString ukeoisyamei, ukeoisyacode;
    std::vector<tkousyudata_c> kousyudata;

    // Reads the file; false when it was refused. Starts from empty fields.
    bool get_index_cdata(const QString& afilename);
    void memory_clear();
};

class txmlindex_dfunc : public tindexcommon {
public:
    QString houkokusyofoldermei, houkokusyooriginalfilefoldermei, zumenfoldermei, syasinfoldermaei;
    QString sokuryoudatafoldermei, tisitudatafoldermei;
    QString gyoumujissekisystemverisonbangou, gyoumujissekisystemtourokubangou, sekkeisyocode, gyoumumeisyou;
    QString tyakusyu, kanryou;
    QString hattyuusyacode, hattyuusyamei, jyutyuusyacode, jyutyuusyamei;
    QString omonagyoumu, bunyacode, keyword, gyoumugaiyou;

    bool get_index_ddata(const QString& afilename);
    void memory_clear();
};

// Terminator of list entries in stored texts.
inline const QString kListSeparator = QStringLiteral("\"!%");

}  // namespace viewer
