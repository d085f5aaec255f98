#include "inputassist/gokumaster.h"

#include "common/fileutil.h"
#include "inputassist/rulesfile.h"
#include "inputassist/services.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace t4 {

const QString phrase_slot_labels[9] = {
    QStringLiteral("写真ﾌｧｲﾙ日本語名"), QStringLiteral("写真タイトル"),     QStringLiteral("撮影箇所"),
    QStringLiteral("写真-大分類"),       QStringLiteral("写真区分"),         QStringLiteral("施工管理値"),
    QStringLiteral("参考図ﾌｧｲﾙ日本語名"), QStringLiteral("参考図タイトル"), QStringLiteral("予備")};

namespace {

bool is_list_end(const QString& l) { return l.isEmpty() || l == QString(QChar(0)); }

void write_or_fail(const QString& path, const QStringList& lines) {
    QString err;
    if (!plat::writeCp932Lines(path, lines, &err)) plat::fail(err);
}

// A name read from the file that becomes a file name; unsafe names get no file.
void write_named(const QString& folder, const QString& name, const QStringList& lines) {
    if (is_safe_name(name)) write_or_fail(folder + u'/' + name + QStringLiteral(".txt"), lines);
}

}  // namespace

bool goku_master_load() {
    const QString data = ia_env().datafolder;
    const QString path = data + QStringLiteral("/語句マスター.txt");
    if (!QFileInfo::exists(path)) {
        ia_message(QStringLiteral("error #134 下記のファイルが開けられません。\r") + path);
        return false;
    }
    bool ok = false;
    plat::LineReader in(plat::readCp932Lines(path, &ok));
    const QString old_folder = data + QStringLiteral("/語句マスター");
    QDir().mkpath(old_folder);
    for (const QFileInfo& fi : QDir(old_folder).entryInfoList(QDir::Files | QDir::System))
        QFile::remove(fi.absoluteFilePath());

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
            else ia_message(QStringLiteral("error #32211"));
        }
        if (!ended) ia_message(QStringLiteral("error #83403"));
    } else {
        for (;;) {
            const QString l = in.next();
            if (l == QStringLiteral("以下第２方式") || is_list_end(l)) break;
            if (l == QStringLiteral("#")) continue;
            worktypes.append(l);
            QStringList file;
            for (int part = 0; part < 2; ++part) {
                bool num = false;
                const int count = in.next().trimmed().toInt(&num);
                if (!num) {
                    write_or_fail(old_folder + QStringLiteral("/kousyulist.txt"), worktypes);
                    ia_message(QStringLiteral("error #8302"));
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
    QDir().mkpath(folder);
    QDir().mkpath(phrase_group_folder());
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
        bool num = false;
        const int count = in.next().trimmed().toInt(&num);
        QStringList phrases;
        for (int k = 0; num && k < count; ++k) phrases.append(in.next());
        write_named(phrase_group_folder(), name, phrases);
    }
    write_or_fail(folder + QStringLiteral("/gokugunlist.txt"), groups);
    return true;
}

bool prepare_and_load_goku_master() {
    const InputAssistEnv& env = ia_env();
    const QString original = env.datafolder + QStringLiteral("/語句マスターoriginal.txt");
    const QString shipped = env.exefolder + QStringLiteral("/語句マスターoriginal.txt");
    if (env.vistalayoutflag && !QFileInfo::exists(original) && QFileInfo::exists(shipped)) QFile::copy(shipped, original);
    const QString master = env.datafolder + QStringLiteral("/語句マスター.txt");
    if (!QFileInfo::exists(master)) {
        if (QFileInfo::exists(original)) {
            QDir().mkpath(env.datafolder + QStringLiteral("/語句マスター"));
            QFile::copy(original, master);
        } else {
            ia_message(QStringLiteral("error#5293 "));
        }
    }
    return goku_master_load();
}

QString read_photo_phrase_worktype() {
    QString v = ia_read_setting(QStringLiteral("環境"), QStringLiteral("工種2"), QString());
    if (v.isEmpty()) {
        bool ok = false;
        const QStringList l = plat::readCp932Lines(phrase_folder() + QStringLiteral("/kousyulist.txt"), &ok);
        v = l.value(0);
    }
    return v;
}

}  // namespace t4
