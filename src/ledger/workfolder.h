// The work folder of a new work under its save place, the checks on the place, and the
// guideline choices of a new ledger.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

inline const QString kWorkDataFolderName = QStringLiteral("テッセル電子納品4データ");

// Puts root at the top of a save-place list, without duplicates.
void move_place_to_top(QStringList& list, const QString& root);

// The work folder of a work and the five folders in it (make_work_folders creates the first
// four of them; 画素数低減ファイル is made when a reduced copy is first needed).
struct WorkFolders {
    QString workfolder;
    QString torikomifilesfolder;
    QString mototyoufolder;
    QString seikafolder;
    QString koujisyasintyoufolder;
    QString gasosuteigenfolder;
};
WorkFolders work_folders_for(const QString& place);

// The place typed in the save-place dialog as a path: user folders expanded, blanks and
// trailing separators removed.
QString normalize_place(const QString& typed);

enum class PlaceCheck { ok, empty, root, programFolder, badName };
struct PlaceVerdict {
    PlaceCheck check = PlaceCheck::ok;
    QString message;  // Japanese message for the user
};
// The refusals of a save place, in order: empty, drive root, inside the program folder, a
// folder name that cannot be made. The guide-folder question and the existing ledgers follow.
PlaceVerdict check_hozonbasyo(const QString& place, const QString& exefolder);
// A folder of the operation guides (○○業務, ○○工事) and the question asked for it.
bool is_guide_folder(const QString& place);
QString guide_folder_question();
// The message for a place that already holds ledgers; empty when it holds none.
QString existing_ledgers_message(const QString& place);

// Creates the four folders 取り込みファイルズ, 成果元帳, 電子成果 and 工事写真帳 of the work (and the
// work folder above them); false with the reason when one cannot be made.
bool make_work_folders(const WorkFolders& f, QString* why = nullptr);

// The ledger files of a place, file names sorted.
QStringList place_ledger_names(const QString& place);

// Guideline of a new ledger: the 業務or工事 value of a guideline button.
struct Guideline {
    int gyoumuorkouji;
    int kijyunkind;
    int worktype;
};
// For the stored 業務or工事 value; false for values with no guideline of their own.
bool guideline_for_value(int value, Guideline& g);

// True when root + "/テッセル電子納品4データ/成果元帳" holds a ledger file (.moto, .motoe, .motok).
bool place_has_ledgers(const QString& root);
// 保存場所リスト.txt in the data folder.
QString hozonbasyolist_path(const QString& datafolder);
// 保存場所リスト.txt: the lines whose place still holds ledgers, in file order. readable, when
// given, tells whether the list is known: true when the file is missing or was read; false when
// it is there but cannot be read or holds no Shift_JIS text (*why: the reason, in Japanese).
QStringList read_hozonbasyolist(const QString& datafolder, bool* readable = nullptr, QString* why = nullptr);
// Rewrites the file, one place a line. A place holding a line break or a character CP932 lacks
// is left out (and listed in *leftOut). False, with the reason in *why, when the file cannot be written; it then stays.
bool write_hozonbasyolist(const QString& datafolder, const QStringList& list, QString* why = nullptr,
                          QStringList* leftOut = nullptr);

}  // namespace t4
