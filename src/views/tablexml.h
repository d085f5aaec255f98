// FACILITY.XML, PLAN.XML, OTHRS.XML, MEET.XML and REPORT.XML as the viewer reads them: one
// record per document with its original files and closing notes.
#pragma once

#include <QString>
#include <vector>

namespace viewer {

inline constexpr int kMaxDocuments = 1000;
inline constexpr int kMaxOriginals = 100;

// True while a list of count entries has room under cap; otherwise tells once (told) that the
// entries beyond cap are left out.
bool reader_room(size_t count, int cap, const QString& what, bool& told);

// Original file of a FACILITY, PLAN or MEET document.
struct torignal {
    QString originalfilemei, originalfilenihongomei, originalfilesakuseisoftversionjyouhou, originalfilenaiyou;
};
using tfcltorignal = torignal;
using tplanorignal = torignal;
using tmeetorignal = torignal;

struct tothrsorignal {
    QString serialno, originalfilemei, originalfilenihongomei, originalfilesakuseisoftversionjyouhou,
        originalfilenaiyou, yobi;
};

struct treportorignal {
    QString originalfilemei, originalfilenihongomei, originalfilesakuseisoftwaremei;
};

// Software fields the readers declare; only REPORT fills them.
struct tsoftwarejyouhou {
    bool flagsoftwarejyouhouexist = false;
    QString softwaremei, versionjyouhou, makermei, makerrenrakusaki, softmakertag;
};

struct txmlfcltdata {
    QString serialno, setubitosyomeisyou, ukeoisyasetumeibun, hattyuusyasetumeibun, yobi;
    std::vector<tfcltorignal> fcltorignal;
};

struct txmlplandata {
    QString serialno, sekoukeikakusyomeisyou, ukeoisyasetumeibun, hattyuusyasetumeibun, yobi;
    std::vector<tplanorignal> planorignal;
};

struct txmlothrsdata {
    QString subfoldermei, subfoldernihongomei, siryoumei, ukeoisyasetumeibun, hattyuusyasetumeibun, yobi;
    QString serialno, sonotasiryousyurui, hokanbasyo;  // no tag fills them
    std::vector<tothrsorignal> othrsorignal;
};

struct txmlmeetdata {
    QString serialno, jyouiutiawaseboserialbangou, kaiutiawaseboserialbangou;
    QString utiawasebosyurui, utiawasebomeisyou, kanrikubun, sakuseisya;
    QString zumenfilemei, zumenserialbangou;  // related drawings, joined by "、"
    QString teisyutusaki, hakkouhizuke, jyurihizuke, kanryouhizuke;
    QString ukeoisyasetumeibun, hattyuusyasetumeibun, yobi;
    QString utiawasebobangou;  // no tag fills it
    std::vector<tmeetorignal> meetorignal;
};

struct txmlreportdata {
    QString houkokusyomei, houkokusyofukudai, houkokusyofilemei, houkokusyofilenihongomei,
        houkokusyofilesakuseisoftwaremei, sekkeikoumoku, seikahinkoumoku, jyutyuusyasetumeibun, yobi;
    std::vector<treportorignal> reportorignal;
};

// Each reader frees its records at the start of a read; false when the file was refused.
class txmlfcltfunc : public tsoftwarejyouhou {
public:
    std::vector<txmlfcltdata> data;
    bool get_fcltdata(const QString& afilename);
    void memory_clear() { data.clear(); }
};

class txmlplanfunc : public tsoftwarejyouhou {
public:
    std::vector<txmlplandata> data;
    bool get_plandata(const QString& afilename);
    void memory_clear() { data.clear(); }
};

class txmlothrsfunc : public tsoftwarejyouhou {
public:
    std::vector<txmlothrsdata> data;
    // The subfolder names last read; kept between reads as the records copy them.
    QString currentsubfoldermei, currentsubfoldernihongomei;
    bool get_othrsdata(const QString& afilename);
    void memory_clear() { data.clear(); }
};

class txmlmeetfunc : public tsoftwarejyouhou {
public:
    std::vector<txmlmeetdata> data;
    bool get_meetdata(const QString& afilename);
    void memory_clear() { data.clear(); }
};

class txmlreportfunc : public tsoftwarejyouhou {
public:
    std::vector<txmlreportdata> data;
    bool get_reportdata(const QString& afilename);
    void memory_clear() { data.clear(); }
};

// The value of a serial-number line's attribute (name followed by '="'), empty when missing
// or when its closing quote is missing.
QString serial_attribute(const QString& openingTag, const QString& name);

}  // namespace viewer
