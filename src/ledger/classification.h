// Checks of a photo's major class (大分類), photo category (写真区分) and the work-type guideline.
#pragma once

#include "common/textutil.h"
#include "ledger/albumtree.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

class UserDialogs;

const QStringList& daibunrui_table();
// 写真区分 list 0 (8 entries) or 1 (9 entries).
const QStringList& syasinkubun_list(int listno);
// The list in force (currentsettings.syasinkubunlistno).
const QStringList& syasinkubun_list_in_force();
// The list as the boxes show it: two CRs, two blanks, entries 1..4 joined by " , ", a CR and
// " , " before each remaining entry.
QString syasinkubun_listtext(const QStringList& list);

// Number (from 1) of the photo being edited on the album page: three slots, ten fields each.
int editing_photo_number(int currentpage, int focusedfield);

// The checks show their refusals and questions through dialogs.
bool check_daibunrui(UserDialogs& dialogs, const QString& message, const QString& value);
bool check_syasinkubun(UserDialogs& dialogs, const QString& message, const QString& value);
// teisyutu: the photo being given these values is marked for submission (提出); a photo that is
// not is exempt. Checks of the tree alone pass true.
bool check_syasinkubun_for_kouji(UserDialogs& dialogs, const QString& daibunrui, const QString& syasinkubun, bool drag,
                                 bool teisyutu);
bool check_kousyu_meyasu(UserDialogs& dialogs, const QString& daibunrui, const QString& syasinkubun,
                         const QString& kousyu, bool drag, const QString& syubetu, const QString& saibetu);
// The one writer of the tree's flagsinhousiki; trace takes the log line of fixing the depth.
void set_kousyulevel_fixed(AlbumTree& tree, bool on, const std::function<void(const QString&)>& trace);

}  // namespace t4
