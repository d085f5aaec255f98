#include "inputassist/gokumaster.h"

#include "common/paths.h"
#include "common/settings.h"
#include "common/userdialogs.h"
#include "common/fileutil.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

namespace t4 {

const QString phrase_slot_labels[9] = {
    QStringLiteral("写真ﾌｧｲﾙ日本語名"), QStringLiteral("写真タイトル"),     QStringLiteral("撮影箇所"),
    QStringLiteral("写真-大分類"),       QStringLiteral("写真区分"),         QStringLiteral("施工管理値"),
    QStringLiteral("参考図ﾌｧｲﾙ日本語名"), QStringLiteral("参考図タイトル"), QStringLiteral("予備")};

namespace {

bool is_list_end(const QString& l) { return l.isEmpty() || l == QString(QChar(0)); }

// The files the load writes, kept until the whole master has been read, so a refused master
// changes nothing.
struct PendingFiles {
    QList<std::pair<QString, QStringList>> files;
    void write_or_fail(const QString& path, const QStringList& lines) { files.append({path, lines}); }
    // A name read from the file that becomes a file name; unsafe names get no file.
    void write_named(const QString& folder, const QString& name, const QStringList& lines) {
        if (is_safe_name(name)) write_or_fail(folder + u'/' + name + QStringLiteral(".txt"), lines);
    }
    void flush() {
        for (const auto& [path, lines] : files) {
            QString err;
            if (!plat::writeCp932LinesIfChanged(path, lines, &err)) plat::fail(err);
        }
        files.clear();
    }
};

// Every list of the phrase folders holds at most this many lines.
constexpr int kMaxPhraseCount = 10000;

// A phrase count of the master: a number from 0 to the limit that does not run past the end of
// the file; otherwise the master is refused naming the line and the value.
bool read_phrase_count(plat::LineReader& in, const QString& path, int& count, UserDialogs& dialogs) {
    const QString text = in.next();
    const int line = in.lineNo() - 1;
    bool num = false;
    const qlonglong v = text.trimmed().toLongLong(&num);
    if (!num) return false;
    const qsizetype left = in.views().size() - in.pos();
    if (v < 0 || v > kMaxPhraseCount || v > left) {
        dialogs.plain(QStringLiteral("語句マスター %1 の %2 行目を読めません。\r語句数「%3」が範囲（0～%4）を外れているか、"
                                     "ファイルが途中で終わっています。\r語句マスターは読み込みませんでした。")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(line)
                          .arg(text.trimmed())
                          .arg(std::min<qsizetype>(kMaxPhraseCount, left)));
        throw std::range_error("phrase count");
    }
    count = int(v);
    return true;
}

bool load_into(plat::LineReader& in, const QString& path, const QString& old_folder, PendingFiles& out,
               const std::function<void()>& clear_old_folder, UserDialogs& dialogs);

}  // namespace

bool goku_master_load(UserDialogs& dialogs) {
    const QString data = datafolder;
    if (!base_folder_usable(data, QStringLiteral("語句マスター"))) return false;
    const QString path = data + QStringLiteral("/語句マスター.txt");
    connect_network_folder(path);
    if (!plat::somethingAt(path)) {
        dialogs.plain(QStringLiteral("error #134 下記のファイルが開けられません。\r") + path);
        return false;
    }
    // Read whole: bytes that are not CP932 would go into the phrase files as "?".
    const plat::Cp932Read master = plat::readCp932Checked(path, true);
    if (!master.ok()) {
        // Read as empty, it would put the sample phrase master in place of the user's.
        dialogs.plain(QStringLiteral("語句マスターのファイルを読み込めませんでした（%1）。\r%2\r"
                                     "語句マスターは読み込まず、前の内容のまま使います。")
                          .arg(master.fault, QDir::toNativeSeparators(path)));
        return false;
    }
    plat::LineReader in(master.lines());
    const QString old_folder = data + QStringLiteral("/語句マスター");
    PendingFiles out;
    const auto clear_old_folder = [&] {
        QDir().mkpath(old_folder);
        // Files the master writes again stay; an unchanged one is then not rewritten.
        QStringList kept;
        const QString folder = QFileInfo(old_folder).absoluteFilePath();
        for (const auto& f : out.files)
            if (const QFileInfo fi(f.first); fi.absolutePath() == folder) kept << fi.fileName();
        delete_filesinfolder(true, old_folder, dialogs, kept);
    };
    try {
        return load_into(in, path, old_folder, out, clear_old_folder, dialogs);
    } catch (const std::range_error&) {
        return false;  // refused with its message; nothing written
    }
}

namespace {

bool load_into(plat::LineReader& in, const QString& path, const QString& old_folder, PendingFiles& out,
               const std::function<void()>& clear_old_folder, UserDialogs& dialogs) {
    const auto write_or_fail = [&](const QString& p, const QStringList& l) { out.write_or_fail(p, l); };
    const auto write_named = [&](const QString& f, const QString& n, const QStringList& l) { out.write_named(f, n, l); };
    const auto commit = [&] {
        clear_old_folder();
        QDir().mkpath(phrase_folder());
        QDir().mkpath(phrase_group_folder());
        out.flush();
    };

    QStringList worktypes;
    const QString first = in.next();
    if (first.contains(QStringLiteral("revision"))) {
        QString name;
        QStringList titles, others;
        int state = 0;
        auto flush = [&] {
            if (titles.isEmpty() && others.isEmpty()) return;
            worktypes.append(name);
            QStringList file{QString::number(titles.size())};
            file << titles << QString::number(others.size()) << others;
            write_named(old_folder, name, file);
            titles.clear();
            others.clear();
        };
        bool ended = false;
        for (int n = 0; n < 10000; ++n) {
            const QString l = in.next();
            if (is_list_end(l)) continue;
            if (l.contains(QStringLiteral("以下第２方式"))) { flush(); ended = true; break; }
            if (l.contains(QStringLiteral("**工種名**"))) { flush(); state = 1; titles.clear(); others.clear(); continue; }
            if (l.contains(QStringLiteral("**タイトル部用語句**"))) { state = 2; titles.clear(); others.clear(); continue; }
            if (l.contains(QStringLiteral("**タイトル部以外用語句**"))) { state = 3; others.clear(); continue; }
            if (state == 1) { name = l; state = 0; }
            else if (state == 2) titles.append(l);
            else if (state == 3) others.append(l);
            else dialogs.plain(QStringLiteral("error #32211"));
        }
        if (!ended) dialogs.plain(QStringLiteral("error #83403"));
    } else {
        for (;;) {
            const QString l = in.next();
            if (l == QStringLiteral("以下第２方式") || is_list_end(l)) break;
            if (l == QStringLiteral("#")) continue;
            worktypes.append(l);
            QStringList file;
            for (int part = 0; part < 2; ++part) {
                int count = 0;
                if (!read_phrase_count(in, path, count, dialogs)) {
                    write_or_fail(old_folder + QStringLiteral("/kousyulist.txt"), worktypes);
                    commit();
                    dialogs.plain(QStringLiteral("error #8302"));
                    return false;
                }
                file.append(QStringLiteral("%1").arg(count, 5));
                for (int k = 0; k < count; ++k) file.append(in.next());
            }
            write_named(old_folder, l, file);
        }
    }
    write_or_fail(old_folder + QStringLiteral("/kousyulist.txt"), worktypes);

    // Part 2: classifications.
    const QString folder = phrase_folder();
    QStringList classes;
    for (;;) {
        const bool eof = in.atEnd();
        const QString l = in.next();
        if (l == QStringLiteral("以下語句群リスト")) break;
        if (l == QStringLiteral("#")) continue;
        if (eof || is_list_end(l)) {
            // No group part: a sample phrase master.
            classes << QStringLiteral("工種1") << QStringLiteral("工種2");
            write_or_fail(folder + QStringLiteral("/kousyulist.txt"), classes);
            QStringList groups{QStringLiteral("（未指定）")};
            for (int i = 1; i <= 2; ++i) {
                QStringList cls;
                for (int j = 1; j <= 9; ++j) {
                    const QString g = QStringLiteral("語句群%1%2").arg(i).arg(j);
                    groups.append(g);
                    cls.append(g);
                    QStringList phrases;
                    for (int k = 1; k <= 5; ++k) phrases.append(QStringLiteral("語句%1%2%3").arg(i).arg(j).arg(k));
                    write_named(phrase_group_folder(), g, phrases);
                }
                write_named(folder, QStringLiteral("工種%1").arg(i), cls);
            }
            write_or_fail(folder + QStringLiteral("/gokugunlist.txt"), groups);
            commit();
            return true;
        }
        classes.append(l);
        QStringList slot_items;
        for (int k = 0; k < 9; ++k) slot_items.append(in.next());
        write_named(folder, l, slot_items);
    }
    write_or_fail(folder + QStringLiteral("/kousyulist.txt"), classes);

    // Part 3: groups (their phrase files go to 語句群, where every reader looks for them).
    QStringList groups{QStringLiteral("（未指定）")};
    for (;;) {
        if (in.atEnd()) break;
        const QString l = in.next();
        if (is_list_end(l)) break;
        if (l != QStringLiteral("#")) continue;
        const QString name = in.next();
        groups.append(name);
        int count = 0;
        const bool num = read_phrase_count(in, path, count, dialogs);
        QStringList phrases;
        for (int k = 0; num && k < count; ++k) phrases.append(in.next());
        write_named(phrase_group_folder(), name, phrases);
    }
    write_or_fail(folder + QStringLiteral("/gokugunlist.txt"), groups);
    commit();
    return true;
}

}  // namespace

bool prepare_and_load_goku_master(UserDialogs& dialogs) {
    if (!base_folder_usable(datafolder, QStringLiteral("語句マスター"))) return false;
    const QString original = datafolder + QStringLiteral("/語句マスターoriginal.txt");
    const QString shipped = exefolder + QStringLiteral("/語句マスターoriginal.txt");
    if (vistalayoutflag && !QFileInfo::exists(original) && QFileInfo::exists(shipped)) QFile::copy(shipped, original);
    const QString master = datafolder + QStringLiteral("/語句マスター.txt");
    if (!plat::somethingAt(master)) {
        if (const QString why = plat::notRegularFileReason(original); !why.isEmpty()) {
            dialogs.plain(QStringLiteral("下記のファイルを読み込めません（%1）。\r   ").arg(why) + original);
            return false;
        }
        if (QFileInfo::exists(original)) {
            QDir().mkpath(datafolder + QStringLiteral("/語句マスター"));
            QFile::copy(original, master);
        } else {
            dialogs.plain(QStringLiteral("error#5293 "));
        }
    }
    return goku_master_load(dialogs);
}

QString read_photo_phrase_worktype() {
    QString v = read_setting(QStringLiteral("環境"), QStringLiteral("工種2"), QString());
    if (v.isEmpty()) {
        bool ok = false;
        const QStringList l = plat::readCp932Lines(phrase_folder() + QStringLiteral("/kousyulist.txt"), &ok);
        v = l.value(0);
    }
    return v;
}

}  // namespace t4
