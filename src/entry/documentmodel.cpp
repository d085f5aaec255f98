/*
 * Holds one document record while it is edited on the data screen. load unpacks the saved `edits`
 * text into `screen`, and one tab at a time shows the per-file values of a sub-record in the same
 * screen.edit fields, so storeTab has to run before another tab is shown or the record is packed.
 * save checks the input, packs it and replaces `edits`; restore goes back to the last saved text.
 * load must come first, as the other steps use the record number it sets. OTHRS also works on the
 * subfolder name list shared by its documents.
 */
#include "entry/documentmodel.h"

#include "common/fileutil.h"
#include "entry/storeddate.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QRegularExpression>

namespace t4 {

namespace {

const QString kWord = QStringLiteral("Microsoft_Word_2007");
const QString kExcel = QStringLiteral("Microsoft_Excel_2007");
// putSample writes this name and restore compares with it before clearing, so both must use the
// same text.
const QString kOthrsSampleName = QStringLiteral("段階確認書");

// MEET's dates in an older short form (yy/MM/dd, yyyy-MM-dd and the like) rewritten as
// yyyy/MM/dd for reading; a date that cannot be read at all becomes today's, named in *problems.
QString with_readable_dates(const QString& edits, QStringList* problems) {
    QString rest;
    QStringList fields = edits_split_fields(edits, &rest);
    // A text with too few fields is filled up to 17 and gets "0#" as the eighteenth, the form of a
    // third date that is not read. The leftover tail is dropped, so it cannot end up behind the
    // added fields.
    if (fields.size() < 18) {
        while (fields.size() < 17) fields << QString();
        fields << QStringLiteral("0#");
        rest.clear();
    }
    auto fix = [&](const QString& text) {
        // A date that the codec can read stays exactly as written.
        if (edits_read_date(text).ok()) return text;
        const QDate d = read_stored_date(text);
        if (d.isValid()) return stored_date_text(d);
        *problems << edits_read_date(text).problem;
        return stored_date_text(QDate::currentDate());
    };
    fields[15] = fix(fields[15]);
    fields[16] = fix(fields[16]);
    // The third date may carry a mark before "#". With mark 0 the field is left alone; otherwise
    // only the part after "#" is rewritten and the mark is kept, so "1#2007-06-30" becomes
    // "1#2007/06/30".
    const int hash = fields[17].indexOf(u'#');
    if (hash < 0) fields[17] = fix(fields[17]);
    else if (fields[17].left(hash) != QStringLiteral("0")) fields[17] = fields[17].left(hash + 1) + fix(fields[17].mid(hash + 1));
    QString out;
    for (const QString& f : fields) out += f + kEditsFieldSep;
    return out + rest;
}

}  // namespace

// The number in characters 4 to 6 is a 1-based index into names: "ORG012" gives names[11]. Entries
// of that list can be empty themselves, so an empty result alone does not show a failure; *problem
// does, and it may be null.
QString othrs_subfolder_name(const QStringList& names, const QString& subfolder, QString* problem) {
    const QString again = QStringLiteral("\r【上記データ変更】ボタンでサブフォルダを選び直してください。");
    int k = 0;
    if (!plat::delphi::tryStrToInt(subfolder.mid(3, 3), k)) {
        if (problem)
            *problem = QStringLiteral("保存されていたその他サブフォルダ名「%1」の4～6文字目が番号ではありません。").arg(subfolder) + again;
        return {};
    }
    if (k < 1 || k > names.size()) {
        if (problem)
            *problem = QStringLiteral("保存されていたその他サブフォルダ名「%1」の番号%2はサブフォルダリスト（%3件）にありません。")
                           .arg(subfolder)
                           .arg(k)
                           .arg(names.size()) +
                       again;
        return {};
    }
    return names[k - 1];
}

// Takes exactly "ORG" and three digits from 001 up; "ORG000" is refused because numbering starts
// at 1.
bool is_othrs_subfolder(const QString& subfolder) {
    static const QRegularExpression re(QStringLiteral("^ORG(\\d{3})$"));
    const auto m = re.match(subfolder);
    return m.hasMatch() && m.captured(1).toInt() >= 1;
}

QString othrs_subfolder_row(int k, const QString& name) {
    return QStringLiteral("    ORG%1　　        %2").arg(k, 3, 10, QLatin1Char('0')).arg(name);
}

// Fails for kinds without a document list, so the other methods can use list_ without a null
// check.
tdocument_model::tdocument_model(tdeliveryrecords& records, int kind)
    : records_(records), kind_(kind), list_(tdocumentlist::of(records, kind)) {
    if (!list_) plat::fail(QStringLiteral("error #5444"));
}

QString tdocument_model::load(int n, int row) {
    n_ = n;
    row_ = row;
    tab = 0;
    loadFailure.clear();
    QString warning;
    const QString e = list_->edits(n);
    // Nothing has been saved for this document. The sub-records are emptied as well, because
    // storeTab and putSample write into them before a save and would otherwise leave their values
    // behind.
    if (e.isEmpty()) {
        screen = tdocument_screen();
        if (kind_ == kMeetKind) {
            screen.hakkoudate = screen.jyuridate = screen.kanryoudate = QDate::currentDate();
            screen.kanryou_entered = false;
        }
        for (int k = 1; k <= list_->filecount(n); ++k)
            for (int f : layout().perfile) list_->setMember(n, k, f, QString());
    } else {
        // Made invalid first, so that a date which unpack does not set is not mistaken for the
        // previous document's; the check after unpack then gives MEET today's date for the third
        // one.
        screen.hakkoudate = screen.jyuridate = screen.kanryoudate = QDate();
        QStringList problems;
        list_->unpack(n, kind_ == kMeetKind ? with_readable_dates(e, &problems) : e, screen);
        if (!problems.isEmpty())
            warning = QStringLiteral("保存されていた日付が読めませんので、今日の日付を仮に入れました。正しい日付を入力してください。\r") +
                      problems.join(u'\r');
        if (kind_ == kMeetKind && !screen.kanryoudate.isValid()) screen.kanryoudate = QDate::currentDate();
    }
    if (kind_ == kOthrsKind) {
        // Reads the record directly, since the subfolder is not part of the common list interface.
        // A stored number that cannot be resolved is reported through loadFailure, apart from the
        // returned date warning.
        const tothrsdata& d = *records_.othrs_list[n - 1];
        subfolder = e.isEmpty() ? QString() : d.subfoldername;
        subfoldername = subfolder.isEmpty() ? QString() : othrs_subfolder_name(records_.othrs_subfoldernames, subfolder, &loadFailure);
    }
    // Comes last because it reads the sub-records, which the branches above prepare.
    showTab();
    return warning;
}

void tdocument_model::showTab() {
    // Tabs count from 0 and sub-records from 1. When there is no such sub-record, member returns
    // empty and the fields are cleared.
    for (int f : layout().perfile) screen.edit[f] = list_->member(n_, tab + 1, f);
}

void tdocument_model::storeTab() {
    // A REPORT with a single file has a sub-record but no tab, so without this test the screen's
    // values would be written to a sub-record that describes nothing.
    if (tabCount() == 0) return;
    for (int f : layout().perfile) list_->setMember(n_, tab + 1, f, screen.edit[f]);
}

void tdocument_model::changeTab(int t) {
    // Must run while `tab` still names the old tab; afterwards the typed values would land in the
    // wrong sub-record.
    storeTab();
    // The inner max keeps the upper limit at 0 when there are no tabs.
    tab = std::clamp(t, 0, std::max(0, tabCount() - 1));
    showTab();
}

void tdocument_model::save() {
    // The name check and the packing below work on the sub-records, so the open tab has to be
    // written to them first.
    storeTab();
    if (kind_ == kOthrsKind) {
        const QString sf = subfolder.trimmed();
        // An empty subfolder is accepted. Both OTHRS checks come before setEdits, so a refused
        // save leaves the saved text as it was.
        if (!sf.isEmpty() && !is_othrs_subfolder(sf))
            plat::fail(QStringLiteral("その他サブフォルダ名「%1」は「ORG」と3桁の番号(ORG001～ORG999)で指定してください。").arg(sf));
        // Checks the names of all files and not only the visible tab; a file without a name
        // passes.
        for (int k = 1; k <= list_->filecount(n_); ++k) {
            const QString name = list_->member(n_, k, 1);
            if (!name.isEmpty() && !is_safe_name(name, true))
                plat::fail(QStringLiteral("(XMLﾌｧｲﾙ内)のファイル名「%1」はファイル名として使えません。\r"
                                          "\\ / : * ? \" < > | や制御文字を含まない名前にしてください。")
                               .arg(name));
        }
    }
    const QString packed = list_->pack(n_, screen);
    list_->setEdits(n_, packed);
    // The record keeps the number form such as "ORG012"; the readable name is looked up again on
    // load.
    if (kind_ == kOthrsKind) records_.othrs_list[n_ - 1]->subfoldername = subfolder.trimmed();
    if (modified) modified();
}

int tdocument_model::tabCount() const {
    const int files = list_->filecount(n_);
    // The first file of a REPORT is the report itself and gets no tab: three files give two tabs,
    // none give 0.
    return kind_ == kReportKind ? std::max(0, files - 1) : files;
}

QString tdocument_model::tabFile(int t) const {
    const QStringList files = list_->files(n_);
    // For REPORT, tab 0 stands for the second file. A tab past the end gives an empty name.
    return files.value(kind_ == kReportKind ? t + 1 : t);
}

QString tdocument_model::tabXmlName(int t) const {
    return document_xml_name(kind_, docno(), t + 1, tabFile(t));
}

QString tdocument_model::reportFile() const { return list_->files(n_).value(0); }

QString tdocument_model::reportXmlName() const { return report_xml_name(docno()); }

// Fills the screen and the sub-records only; `edits` does not change until save, and restore takes
// the sample back.
void tdocument_model::putSample(int worktype) {
    const int files = list_->filecount(n_);
    auto restFiles = [&](const std::function<void(int k)>& put) {
        // Starts at 2 because the first file's values go into screen.edit, from where storeTab
        // writes them. That is also why `tab` is set to 0.
        for (int k = 2; k <= files; ++k) put(k);
    };
    tab = 0;
    auto& e = screen.edit;
    switch (kind_) {
    case kMeetKind:
        for (int f = 2; f <= 10; ++f) e[f].clear();
        e[4] = QStringLiteral("通知");
        e[5] = QStringLiteral("品質管理");
        e[11] = QStringLiteral("発注者");
        e[12] = QStringLiteral("○○○に関する打ち合わせ簿0001_01.DOC");
        e[13] = kWord;
        e[14] = QStringLiteral("○○○の通知に関する事項の鑑定");
        e[15] = QStringLiteral("請負者:現場代理人");
        restFiles([&](int k) {
            list_->setMember(n_, k, 12, QString());
            list_->setMember(n_, k, 13, kExcel);
            list_->setMember(n_, k, 14, QStringLiteral("○○○の通知に関する事項の本文"));
        });
        screen.hakkoudate = QDate(2007, 6, 9);
        screen.jyuridate = QDate(2007, 6, 20);
        screen.kanryoudate = QDate(2007, 6, 30);
        break;
    case kPlanKind:
    case kFacilityKind:
        e[3].clear();
        e[4].clear();
        e[5].clear();
        e[6] = kind_ == kPlanKind ? QStringLiteral("○○○施工計画.DOC") : QStringLiteral("○○○設備図書.DOC");
        e[7] = kWord;
        e[8] = kind_ == kPlanKind ? QStringLiteral("工事概要、安全管理") : QStringLiteral("取り扱い説明書");
        restFiles([&](int k) {
            list_->setMember(n_, k, 6, QString());
            list_->setMember(n_, k, 7, kExcel);
            list_->setMember(n_, k, 8, QStringLiteral("計画工程"));
        });
        break;
    case kOthrsKind: {
        const QString ext = file_extension(tabFile(0)).toUpper();
        e[1] = QStringLiteral("CHK01_01") + ext;
        e[2] = QStringLiteral("20071119段階確認書") + ext;
        e[3] = kWord;
        e[4] = QStringLiteral("○○○に関する段階確認書");
        restFiles([&](int k) {
            const QString x = file_extension(list_->files(n_).value(k - 1)).toUpper();
            list_->setMember(n_, k, 1, QStringLiteral("CHK01_%1").arg(k, 2, 10, QLatin1Char('0')) + x);
            // Continues the first file's 20071119: file 2 gives 20 and file 3 gives 21.
            list_->setMember(n_, k, 2, QStringLiteral("200711%1段階確認書").arg(k + 18, 2) + x);
            list_->setMember(n_, k, 3, kExcel);
            list_->setMember(n_, k, 4, QStringLiteral("○○○に関する段階確認書") + QString::number(k));
        });
        // The sample's subfolder: the one already named so, else the first free number. A
        // number that another document uses keeps its name.
        QStringList& names = records_.othrs_subfoldernames;
        // indexOf gives -1 for a missing entry, so 0 means not found and other values are the
        // 1-based number.
        int k = names.indexOf(kOthrsSampleName) + 1;
        if (k == 0) {
            k = names.indexOf(QString()) + 1;
            // The list may grow to 999 entries, the largest number that three digits hold. If all
            // are named, k stays 0 and the subfolder is left alone.
            if (k == 0 && names.size() < 999) {
                names << QString();
                k = names.size();
            }
            if (k > 0) {
                names[k - 1] = kOthrsSampleName;
                // Remembered only when this call wrote the name, so that restore does not clear
                // one that was already there.
                sampleSubfolder_ = k;
            }
        }
        if (k > 0) {
            subfolder = QStringLiteral("ORG%1").arg(k, 3, 10, QLatin1Char('0'));
            subfoldername = kOthrsSampleName;
        }
        break;
    }
    case kReportKind: {
        const bool telecom = worktype == 2;
        e[1] = telecom ? QStringLiteral("報告書(第1章光ファイバ(新設設計).DOC") : QStringLiteral("報告書(第1章氾濫解析).DOC");
        e[2] = telecom ? QStringLiteral("第1章光ファイバ新設設計") : QStringLiteral("第1章氾濫解析");
        e[3] = QStringLiteral("Adobe_Acrobat_8.0");
        e[4] = QStringLiteral("報告書");
        e[5] = QStringLiteral("本報告書");
        e[6] = telecom ? QStringLiteral("○○電気通信設備設計業務_報告書01_01.DOC")
                       : QStringLiteral("○○川流域総合治水計画業務_報告書01_01.DOC");
        e[7] = kWord;
        e[8].clear();
        e[9].clear();
        restFiles([&](int k) {
            list_->setMember(n_, k, 6, QString());
            list_->setMember(n_, k, 7, kExcel);
        });
        break;
    }
    default:
        break;
    }
}

QString tdocument_model::restore() {
    if (kind_ == kOthrsKind && sampleSubfolder_ > 0) {
        const QString folder = QStringLiteral("ORG%1").arg(sampleSubfolder_, 3, 10, QLatin1Char('0'));
        bool used = false;
        // Documents with order -1 are not in the list, so their use of the number does not count.
        for (const auto& d : records_.othrs_list)
            if (d && d->order != -1 && d->subfoldername == folder) used = true;
        QStringList& names = records_.othrs_subfoldernames;
        if (!used && sampleSubfolder_ <= names.size() && names[sampleSubfolder_ - 1] == kOthrsSampleName)
            names[sampleSubfolder_ - 1].clear();
        sampleSubfolder_ = 0;
    }
    // Runs after the name is cleared, since load looks up subfolder names in that list.
    return load(n_, row_);
}

// Returns an empty text on success and otherwise the message to show. Only the screen changes; the
// value reaches the record with the next save.
QString tdocument_model::copyFromPrevious(int field, int previous) {
    if (row_ == 0) return layout().firstmessage;
    // `previous` is a 1-based record number, so the 0 that getsyoruino gives for no record is
    // refused here.
    if (previous < 1 || previous > list_->count()) return layout().previousmessage;
    const QStringList fields = edits_split_fields(list_->edits(previous));
    if (field < 1 || field > fields.size()) return layout().previousmessage;
    QString value = fields[field - 1];
    // A per-file field holds one entry for each file; only the first file's entry is copied.
    const int mark = value.indexOf(kEditsItemSep);
    if (mark >= 0) value = value.left(mark);
    screen.edit[field] = value;
    return {};
}

}  // namespace t4
