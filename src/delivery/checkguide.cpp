/*
 * Builds the guidance texts for the external checking tool as lists of memo lines. The step lists
 * have fixed wording; wrap_check_path breaks the delivery's path into short lines, which are
 * inserted at a fixed index. Adding or removing a line above that index therefore means changing
 * the index too. The home page and the command are read from the settings on each call.
 */
#include "delivery/checkguide.h"

#include "common/settings.h"

namespace t4 {

QString checksystem_homepage() {
    return read_setting(QStringLiteral("チェックシステム"), QStringLiteral("ホームページ"),
                        QStringLiteral("https://www.cals-ed.go.jp/"));
}

// The value is trimmed, so a setting that holds nothing but blanks counts as no command.
QString checksystem_command(bool agricultural) {
    return read_setting(agricultural ? QStringLiteral("チェックシステム農地") : QStringLiteral("チェックシステム"),
                        QStringLiteral("コマンド"), QString())
        .trimmed();
}

QStringList checksystem_support_memo() {
    return {
        QStringLiteral("未だチェックシステムが本ソフトにはインストールされていませんので、右下の"),
        QStringLiteral("【印刷】ボタンをクリックしてこのオペレーションガイドを印刷した後、本ソフ"),
        QStringLiteral("トを一旦、終了し下記の操作をして下さい。"),
        QString(),
        QStringLiteral("①インターネットエクスプローラで下記の国土交通省国土技術政策総合研究所の"),
        QStringLiteral("　ホームページ"),
        QStringLiteral("  "),
        QStringLiteral("         ") + checksystem_homepage(),
        QString(),
        QStringLiteral("　を開き、表示された画面で左下の\"電子納品チェックシステム\"の所 をクリッ"),
        QStringLiteral("　クします。"),
        QStringLiteral("②表示された画面の下の方の\"ダウンロード\"の所の"),
        QStringLiteral("　　　　　　　\"セットアップファイルVer*.*.*（土木）\""),
        QStringLiteral("　の横の\"ダウンロード\"をクリックして checksys_c.lzh をダウンロードします。"),
        QStringLiteral("　（なお、は2010年7月現在は"),
        QStringLiteral("　　　　　　　\"セットアップファイルVer7.1.2（土木）\""),
        QStringLiteral("  　と表示されております。今後バージョンアップされるに従って、ここの表示"),
        QStringLiteral("　　が変わってゆきます。）"),
        QStringLiteral("③checksys_c.lzhを解凍します。"),
        QStringLiteral("④解凍して生成したファイルの中のsetup.exeを実行します。"),
        QStringLiteral("⑤後は表示されるメッセージに従って操作してインストールを完了させます。"),
        QStringLiteral("  なお、インストールの途中でインストールする場所を指定する画面が現れます"),
        QStringLiteral("　が、そこは標準のままとし、そこを変更しないでください。"),
        QStringLiteral("　そうしないと、本ソフトからチェックシステムを起動できなくなります。"),
        QStringLiteral("⑥本ソフト（「テッセル電子納品4」）を再度起動し、チェックシステムによる"),
        QStringLiteral("  チェックを再開します。"),
        QString(),
    };
}

// Fills lines greedily and breaks only at "/", so a piece longer than the width stays whole and
// overruns it. For "C:/aaa/bbb" and width 12 the first line is six blanks and "C:/aaa", exactly 12
// characters, and "/bbb" follows alone. With width 11 "/aaa" no longer fits either and starts a
// line of its own after ten blanks.
QStringList wrap_check_path(const QString& path, int width) {
    const QStringList pieces = path.split(QLatin1Char('/'));
    QStringList out;
    QString line;
    const QString sep = QStringLiteral("/");
    // The last piece is left out of the loop because it is placed by a different rule: it gets no
    // ten-blank indent when it moves to a new line.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& p = pieces[i];
        if ((line + sep + p).size() > width) {
            out << line;
            line = QString(10, QLatin1Char(' ')) + sep + p;
        } else if (i == 0) {
            line = QString(6, QLatin1Char(' ')) + p;
        } else {
            line = line + sep + p;
        }
    }
    // split gives at least one piece even for an empty path, so back() has something to return. A
    // single piece never enters the loop and gets its six blanks here.
    const QString& last = pieces.back();
    if (pieces.size() == 1) {
        out << QString(6, QLatin1Char(' ')) + last;
    } else if ((line + sep + last).size() <= width) {
        out << line + sep + last;
    } else {
        out << line << sep + last;
    }
    return out;
}

QString checksystem_index_name(int worktype) {
    if (worktype == 2) return QStringLiteral("INDEX_ED.XML");
    if (worktype == 3) return QStringLiteral("INDEX_EC.XML");
    return worktype % 2 ? QStringLiteral("INDEX_C.XML") : QStringLiteral("INDEX_D.XML");
}

QStringList checksystem_steps_memo(const QString& path, int worktype) {
    QStringList m = {
        QStringLiteral("＜＜チェックシステムによる電子成果のチェック要領＞＞"),
        QString(),
        QStringLiteral("下記の操作をしてください。なお、①は操作済みですので、②から"),
        QStringLiteral("始めてください。"),
        QString(),  // line 4, set below
        QStringLiteral("　ボタンをクリックします。"),
        QStringLiteral("　（するとチェックシステムが起動します。）"),
        QStringLiteral("②＜選択＞画面が表示されますので、その画面の右下の【参照】ボタ"),
        QStringLiteral("　ンをクリックします。"),
        QStringLiteral("③＜ファイルを開く＞画面が表示されますので、"),
        QString(),  // line 10, set below
        QStringLiteral("④＜チェックを行うフォルダの選択＞画面が表示されますので、表示"),
        QStringLiteral("　内容を理解の上、何も設定変更せず、直ちに【OK】ボタンをクリッ"),
        QStringLiteral("　クします。"),
        QStringLiteral("⑤チェックが実行されます。チェックが完了すると"),
        QStringLiteral("            ＜使用されている要領(案)及び基準(案)＞画面"),
        QStringLiteral("　が表示されますので、表示内容を理解した上で、【OK】ボタンを"),
        QStringLiteral("　クリックします。"),
        QStringLiteral("⑥＜結果表示＞画面が表示されますので、内容を理解した上で【OK】"),
        QStringLiteral("　ボタンをクリックします。"),
        QStringLiteral("⑦電子納品チェックシステムの本画面にチェックした結果が表示さ"),
        QStringLiteral("　れます。"),
        QStringLiteral("　全くエラーがなければ、"),
        QStringLiteral("　　　　\"【正常】正常に終了しました。\""),
        QStringLiteral("　と表示されています。"),
        QStringLiteral("　もしもエラーメッセージが表示されたら、その内容を理解します。"),
        QStringLiteral("　このチェックシステムは国土交通省の要領基準に準拠しているか"),
        QStringLiteral("　をチェックしていますので、例えば要領基準が異なるある県から"),
        QStringLiteral("　受注した工事の電子成果をこのチェックシステムでチェックする"),
        QStringLiteral("　と、県の要領基準には準拠していても、ここではエラーメッセー"),
        QStringLiteral("　ジが表示されますので、本当に対処しなければならないエラーか"),
        QStringLiteral("　否か判別します。"),
        QStringLiteral("⑧右上の【終了】ボタンをクリックします。"),
        QStringLiteral("⑨\"電子納品チェックシステムを終了します。\"のメッセージが表示さ"),
        QStringLiteral("　れますので【OK】ボタンをクリックします。"),
        QString(),
    };
    // Unlike the index name, this sentence depends on parity alone: type 3 gets the 工事 wording and
    // type 2 the 業務 wording.
    m[4] = worktype % 2 ? QStringLiteral("①＜工事の電子成果作成＞画面で【ﾁｪｯｸｼｽﾃﾑによるチェック実行】")
                        : QStringLiteral("①＜業務の電子成果作成＞画面で【ﾁｪｯｸｼｽﾃﾑによるチェック実行】");
    m[10] = QStringLiteral("  の中の%1を選択した後、【開く】ボタンをクリックします。").arg(checksystem_index_name(worktype));
    const QStringList lines = wrap_check_path(path, 50);
    // The path lands between step ③ and the sentence naming the index file. Two path lines take
    // indexes 10 and 11, and that sentence moves to 12; adding i keeps the lines in order.
    for (qsizetype i = 0; i < lines.size(); ++i) m.insert(10 + i, lines[i]);
    return m;
}

QStringList checksystem_steps_agri_memo(const QString& path) {
    QStringList m = {
        QStringLiteral("＜＜チェックシステムによる電子成果のチェック要領＞＞"),
        QString(),
        QStringLiteral("下記の操作をしてください。なお、①は操作済みですので、②から"),
        QStringLiteral("始めてください。"),
        QStringLiteral("①メイン画面で【ﾁｪｯｸｼｽﾃﾑによるチェック実行】ボタンをクリックします。"),
        QStringLiteral("②今ご覧になっている＜チェックシステムの操作要領＞画面が表示"),
        QStringLiteral("　されますので、この画面の右下の【印刷】ボタンをボタンをクリックして"),
        QStringLiteral("　この文面を印刷した後、【次へ】ボタンをクリックします。"),
        QStringLiteral("　（以降の操作はその文面を見ながら操作をしてゆきます。）"),
        QStringLiteral("③＜電子納品チェックシステム（平成１９年４月版）＞画面が表示され"),
        QStringLiteral("　ますので、左上の【チェック開始】ボタンをクリックします。"),
        QStringLiteral("④＜成果品の入力元を指定してください＞画面が表示されので、"),
        QStringLiteral("　　【参照】ボタンをクリックし、表示された＜入力元指定＞画面で、"),
        QStringLiteral("　　作成された電子成果が入っている"),
        QStringLiteral("　　を指定した後、【OK】ボタンをクリックします。"),
        QStringLiteral("⑤＜検査条件を指定します＞画面が表示されますので、作成した"),
        QStringLiteral("　　電子成果に合わせて適切に設定した後、【次へ】ボタンをクリックしま"),
        QStringLiteral("　　す。"),
        QStringLiteral("⑥＜入力された電子成果品の情報＞画面が表示されますので、　"),
        QStringLiteral("　　電子成果に合わせて適切に設定した後、【次へ】ボタンをクリックしま"),
        QStringLiteral("　　す。"),
        QStringLiteral("　　　なお、電子化写真データの作成要領（案）の所では"),
        QStringLiteral("　　　　　　　　平成１８年４月【平成１７年４月要領（案）を更新】"),
        QStringLiteral("　　　　　　　　平成１７年４月"),
        QStringLiteral("　　　のいずれかを選択します。"),
        QStringLiteral("⑦＜電子納品チェックシステム（平成１９年４月版）＞画面が再び表示"),
        QStringLiteral("　　され、そこに検査結果が表示されますので、内容を理解し、それを"),
        QStringLiteral("　　終えたならば、画面右上のＸをクリックして、チェックシステムを終了し"),
        QStringLiteral("　　ます。"),
    };
    const QStringList lines = wrap_check_path(path, 60);
    for (qsizetype i = 0; i < lines.size(); ++i) m.insert(14 + i, lines[i]);
    return m;
}

}  // namespace t4
