/*
 * Judges the classification values of a photo and tells the user, through the dialogs passed in,
 * why a value is refused. The checks return true when the value may be kept. Two of them compare a
 * value with a fixed table, while the two rules for 工事 let other major classes through at once.
 * The category list and the strictness of the guideline are read from currentsettings at each
 * call, so a changed setting counts from the next check on.
 */
#include "ledger/classification.h"

#include "common/mainsettings.h"
#include "common/settings.h"
#include "common/userdialogs.h"

namespace t4 {


namespace {

const QString kKouji = QStringLiteral("工事");
const QString kCR = QStringLiteral("\r");

int meyasuSetting() {
    return currentsettings.kousyumeyasu;
}

}  // namespace

const QStringList& daibunrui_table() {
    static const QStringList table{QStringLiteral("工事"), QStringLiteral("測量"), QStringLiteral("調査"),
                                   QStringLiteral("地質"), QStringLiteral("広報"), QStringLiteral("設計"),
                                   QStringLiteral("その他")};
    return table;
}

// Any listno other than 1 gives list 0. List 1 has 施工体制写真 as an extra third entry, so positions
// differ between the lists: 安全管理写真 is at index 2 in list 0 and at 3 in list 1.
const QStringList& syasinkubun_list(int listno) {
    static const QStringList list0{QStringLiteral("着手前及び完成写真"), QStringLiteral("施工状況写真"),
                                   QStringLiteral("安全管理写真"),       QStringLiteral("使用材料写真"),
                                   QStringLiteral("品質管理写真"),       QStringLiteral("出来形管理写真"),
                                   QStringLiteral("災害写真"),           QStringLiteral("その他")};
    static const QStringList list1{QStringLiteral("着手前及び完成写真"), QStringLiteral("施工状況写真"),
                                   QStringLiteral("施工体制写真"),       QStringLiteral("安全管理写真"),
                                   QStringLiteral("使用材料写真"),       QStringLiteral("品質管理写真"),
                                   QStringLiteral("出来形管理写真"),     QStringLiteral("災害写真"),
                                   QStringLiteral("その他")};
    return listno == 1 ? list1 : list0;
}

const QStringList& syasinkubun_list_in_force() {
    return syasinkubun_list(currentsettings.syasinkubunlistno);
}

QString syasinkubun_listtext(const QStringList& list) {
    QString text = QStringLiteral("\r\r  ");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i == 4) text += kCR;
        if (i > 0) text += QStringLiteral(" , ");
        text += list[i];
    }
    return text;
}

// Pages count from 1 and fields from 0; the integer division gives the slot on the page. Page 2
// with field 14 is 3 + 1 + 1, photo 5.
int editing_photo_number(int currentpage, int focusedfield) {
    return (currentpage - 1) * 3 + focusedfield / 10 + 1;
}

// The match is exact, so an empty value is refused too; message goes before the list of allowed
// words.
bool check_daibunrui(UserDialogs& dialogs, const QString& message, const QString& value) {
    if (daibunrui_table().contains(value)) return true;
    dialogs.information(message + QStringLiteral("\r\r  ") + daibunrui_table().join(QStringLiteral("、")));
    return false;
}

bool check_syasinkubun(UserDialogs& dialogs, const QString& message, const QString& value) {
    const QStringList& list = syasinkubun_list_in_force();
    if (list.contains(value)) return true;
    dialogs.information(message + syasinkubun_listtext(list));
    return false;
}

// Refuses only when the class is 工事, the category is not in the list in force and the photo is
// marked for submission. drag does not change the result, it only lengthens the message.
bool check_syasinkubun_for_kouji(UserDialogs& dialogs, const QString& daibunrui, const QString& syasinkubun, bool drag,
                                 bool teisyutu) {
    if (daibunrui != kKouji) return true;
    const QStringList& list = syasinkubun_list_in_force();
    if (list.contains(syasinkubun)) return true;
    if (!teisyutu) return true;
    QString text = QStringLiteral("大分類が「工事」の場合には写真区分は下記のいずれかでなければいけません。") + syasinkubun_listtext(list);
    if (drag)
        text += QStringLiteral("\r\rこのこのルールに反するデータをドラック操作で入力しようとしていますので、\r受付けません。");
    dialogs.information(text);
    return false;
}

// drag chooses the wording only. Both texts are prepared first, and the setting then decides which
// one is shown.
bool check_kousyu_meyasu(UserDialogs& dialogs, const QString& daibunrui, const QString& syasinkubun,
                         const QString& kousyu, bool drag, const QString& syubetu, const QString& saibetu) {
    const int setting = meyasuSetting();
    if (daibunrui != kKouji || setting == 0) return true;

    QString refuse, ask;
    // 品質管理写真 needs just the work type, whereas for 出来形管理写真 a single empty level out of the three
    // breaks the guideline.
    if (syasinkubun == QStringLiteral("品質管理写真") && kousyu.isEmpty()) {
        const QString rule = QStringLiteral("目安では大分類が「工事」で写真区分が「品質管理写真」の場合は、工種には\r入力すると規定されています");
        refuse = drag ? rule + QStringLiteral("。\r今のドラッグによるデータ入力操作はこの目安に反するデータを入力しようと\rしていますので、受付けません。")
                      : rule + QStringLiteral("ので、この操作は受け付けません。");
        ask = drag ? rule + QStringLiteral("。\r\r今のドラッグによるデータ入力操作はこの目安に反するデータを入力しようと\rが、このまま入力していいですか？")
                   : rule + QStringLiteral("。\r\rこの目安に反しますがこのまま入力していいですか？");
    } else if (syasinkubun == QStringLiteral("出来形管理写真") && (kousyu.isEmpty() || syubetu.isEmpty() || saibetu.isEmpty())) {
        const QString rule = QStringLiteral("目安では大分類が「工事」で写真区分が「出来形管理写真」の場合は、工種・種別\r・細別のすべてに入力すると規定されています");
        refuse = drag ? rule + QStringLiteral("。\r今のドラッグによるデータ入力操作はこの目安に反するデータを入力しようとして\rいますので、受付けません。")
                      : rule + QStringLiteral("ので、この操作は受け付けません。");
        ask = drag ? rule + QStringLiteral("。\r今のドラッグによるデータ入力操作はこの目安に反するデータを入力しようとして\rいますが、このまま入力していいですか？")
                   : rule + QStringLiteral("。この目安に反するデータを入力し\rようとしていますが、このまま入力していいですか？");
    } else {
        return true;
    }

    // Setting 2 refuses outright and 1 leaves the decision to the user, where only a yes passes.
    // Any other nonzero value shows the error and lets the entry through.
    if (setting == 2) {
        dialogs.plain(refuse);
        return false;
    }
    if (setting == 1) return dialogs.question(ask, QStringLiteral("mbyes,mbno")) == kAnswerYes;
    dialogs.plain(QStringLiteral("error #3833"));
    return true;
}

// Changes the flag alone and leaves kousyulevel as it is. The trace line is written only when
// switching on, and an empty trace is allowed.
void set_kousyulevel_fixed(AlbumTree& tree, bool on, const std::function<void(const QString&)>& trace) {
    tree.flagsinhousiki = on;
    if (on && trace) trace(QStringLiteral("treeform.kousyuspinedit.valueeeee#2 =2"));
}

}  // namespace t4
