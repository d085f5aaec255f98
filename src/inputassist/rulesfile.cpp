/*
 * Reads, writes and backs up the rules text file, which carries the classifications, phrase
 * groups, screen styles and input rules from one run to the next. Reading goes through a
 * ParsedRules first; only a file accepted to its end replaces gamenstyle_table and the rule tables
 * and rebuilds the phrase folder. Writing goes the other way: the phrase folder is read back and
 * joined with the tables in memory. The reader finds most parts by position, so writer and reader
 * must change together. read_siyoujyouken puts a refused file aside and falls back on the original
 * rules, then sets rules_changed.
 */
#include "inputassist/rulesfile.h"

#include "common/programinfo.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/fileutil.h"
#include "inputassist/autoinput.h"
#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/linereader.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace t4 {

// Styles use indexes 1 to 9; entry 0 stays empty. The entries are null until a file has been
// accepted and again after free_autoinput_tables, so users have to test the pointer.
std::array<std::unique_ptr<tgamenstyle>, 10> gamenstyle_table;

namespace {

const QString kRulesName = QStringLiteral("使用条件.txt");
const QString kOriginalName = QStringLiteral("使用条件original.txt");
const QString kBannerPhotoPhrases = QStringLiteral("************写真関係語句************************");
// The reader ends the classification part at the line containing "以下語句群リスト", and the group part at
// "写真関係画面データー" of the next banner. Those words must stay in step with parse_into. The other
// banners are skipped by position, so their text is free but their number of lines is not.
const QString kBannerGroups = QStringLiteral("********以下語句群リスト************");
const QString kBannerStyles = QStringLiteral("**************写真関係画面データー**************");
const QString kBannerRules = QStringLiteral("******************入力規定************");
const QString kBannerScreens = QStringLiteral("******************画面数**************");
const QString kBannerEditsuu = QStringLiteral("****************editsuu***************");
const QString kBannerSggsuu = QStringLiteral("****************sggsuu**************");
const QString kBannerEdits = QStringLiteral("**************autoinput_for_edits***********************");
const QString kBannerSgg = QStringLiteral("**************autoinput_for_sgg***********************");

// A refusal of the file, with the message to show (if any).
struct Refused {
    QString message;
};

// Surrounding blanks are allowed. Up to nine digits are added up directly, because 999999999 still
// fits an int; " -12" gives neg, then 1, then 12, and returns -12. An empty text, a lone "-", a
// longer number or any other character goes to strToInt, whose plat::Error callers turn into a
// refusal.
int strict_int(QStringView s) {
    s = s.trimmed();
    // Plain decimals (nearly every number of the file) are read here; the rest as Delphi reads them.
    const bool neg = !s.isEmpty() && s.front() == u'-';
    const QStringView digits = neg ? s.mid(1) : s;
    if (!digits.isEmpty() && digits.size() <= 9) {
        int v = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (plain) return neg ? -v : v;
    }
    return plat::delphi::strToInt(s.toString());
}

// Runs of blanks count as one separator, so the padded columns of the writer read back: "    9
// 6" gives 9 and 6. Callers check the number of values themselves.
QList<int> ints_of(const QString& line) {
    QList<int> out;
    for (const QString& part : line.split(u' ', Qt::SkipEmptyParts)) out.append(strict_int(part));
    return out;
}

// Refused is caught separately in parse_siyoujyouken, which shows its message as it stands,
// without the general heading used for other exceptions.
[[noreturn]] void refuse(const QString& message) {
    throw Refused{message};
}

// Largest counts the file may give: a field number has 100 places on a screen, and a rule line
// keeps at most 10000 characters, so it cannot hold more phrases than that.
constexpr int kMaxFileFields = 100;
constexpr int kMaxRulePhrases = 10000;

QString out_of_range_message(const QString& path, int line, const QString& what, const QString& value, int limit) {
    return QStringLiteral("使用条件ファイル %1 の %2 行目を読めません。\r%3「%4」が範囲（0～%5）を外れています。")
        .arg(QDir::toNativeSeparators(path))
        .arg(line)
        .arg(what, value)
        .arg(limit);
}

// Holds the whole file while it is being read, so a refusal halfway leaves the running tables
// alone. kousyu_names and kousyu_slots run in parallel, as do group_names and group_phrases; an
// entry must be added to both lists of a pair. styles is filled from 1 to 9.
struct ParsedRules {
    QStringList kousyu_names;
    QList<QStringList> kousyu_slots;
    QStringList group_names;
    QList<QStringList> group_phrases;
    std::array<std::unique_ptr<tgamenstyle>, 10> styles;
    std::unique_ptr<AutoinputTables> tables = std::make_unique<AutoinputTables>();
    // Set when the file has another number of fields than editsuu_table. The file is still
    // accepted, and rules_changed is then set.
    bool counts_differ = false;
    QStringList notices;  // plain boxes of a file that is still read on
};

// Splits off the text before the next separator; false when there is none.
// Cuts the text before `sep` off the front of `rest`; false when `sep` is not there.
bool take_field(QStringView& rest, QStringView sep, QStringView& field) {
    // With rest "a%2&b%2&" and sep "%2&", field becomes "a" and rest "b%2&". Text without a
    // closing separator is not a field: false comes back and both views keep their values. The
    // views point into the caller's string, which has to outlive them.
    const qsizetype p = rest.indexOf(sep);
    if (p < 0) return false;
    field = rest.left(p);
    rest = rest.mid(p + sep.size());
    return true;
}

// The lines of a list file up to its first empty line, at most 10000; *cut tells that the
// list went on past them.
// A list of the phrase folder: to its first empty line, at most 10000 lines (*cut beyond). *fault
// says why a file that is there cannot be read; *exists is false for it as for a missing one.
QStringList read_list_file(const QString& path, bool* exists = nullptr, bool* cut = nullptr, QString* fault = nullptr) {
    // Read whole: bytes that are not CP932 would be written back as "?".
    const plat::Cp932Read read = plat::readCp932Checked(path, true);
    const bool ok = read.ok();
    if (fault) *fault = read.fault;
    const QStringList lines = read.lines();
    if (exists) *exists = ok;
    if (cut) *cut = false;
    QStringList out;
    for (const QString& l : lines) {
        if (l.isEmpty() || l == QString(QChar(0))) break;
        // Reached only by a non-empty line after 10000 kept ones, so a list of exactly 10000 is
        // not reported as cut.
        if (out.size() >= 10000) {
            if (cut) *cut = true;
            break;
        }
        out.append(l);
    }
    return out;
}

void write_lines_or_fail(const QString& path, const QStringList& lines) {
    QString err;
    if (!plat::writeCp932LinesIfChanged(path, lines, &err)) plat::fail(err);
}

// How a file of the phrase folder is named to the user.
QString phrase_file_name(const QString& folder, const QString& file) {
    // The name is rebuilt from the base and compared, so only a .txt file directly inside 語句群 is
    // called a group. "語句群/A.txt" becomes 語句群「A」 and "A.txt" becomes 分類「A」; "語句群/x/A.txt" matches
    // neither form and is named by its relative path.
    const QString rel = QDir(folder).relativeFilePath(file);
    const QString base = QFileInfo(rel).completeBaseName();
    if (rel.endsWith(QStringLiteral(".txt")) && rel == QStringLiteral("語句群/") + base + QStringLiteral(".txt"))
        return QStringLiteral("語句群「%1」").arg(base);
    if (rel.endsWith(QStringLiteral(".txt")) && !rel.contains(u'/')) return QStringLiteral("分類「%1」").arg(base);
    return QStringLiteral("ファイル「%1」").arg(rel);
}

// What the folder holds that the rebuild would not write again: files it would remove, and lines
// of the files it rewrites that the new ones lack. One line each, with the files concerned.
QStringList phrase_folder_losses(const QString& folder, const QList<std::pair<QString, QStringList>>& files,
                                 QStringList* concerned) {
    // The keys are cleaned paths because the iterator's paths are cleaned in the same way;
    // otherwise a doubled slash would make a kept file look like a lost one.
    QHash<QString, QStringList> next;
    for (const auto& [path, lines] : files) next.insert(QDir::cleanPath(path), lines);
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir::cleanPath(it.next());
        QStringList old = plat::readCp932Lines(f);
        // Blank lines carry no content and are not counted as losses.
        old.removeAll(QString());
        const auto found = next.constFind(f);
        if (found == next.constEnd()) {
            out << QStringLiteral("%1（%2 行）").arg(phrase_file_name(folder, f)).arg(old.size());
        } else {
            // The lists of names lose only names whose files are told.
            const QString name = QFileInfo(f).fileName();
            if (QFileInfo(f).absolutePath() == QDir::cleanPath(folder) &&
                (name == QStringLiteral("kousyulist.txt") || name == QStringLiteral("gokugunlist.txt")))
                continue;
            // Lines are compared by content, not position: old A, B, C against new C, A loses one
            // line, B. A mere reordering gives 0 and is not reported.
            const qsizetype gone = std::count_if(old.begin(), old.end(), [&](const QString& l) { return !found->contains(l); });
            if (gone == 0) continue;
            out << QStringLiteral("%1 の %2 行").arg(phrase_file_name(folder, f)).arg(gone);
        }
        *concerned << f;
    }
    return out;
}

// Says what the rebuild drops and keeps a copy of each file concerned beside the folder; false
// when the copy could not be kept, and then nothing may go.
bool keep_phrase_folder_losses(const QString& folder, const QStringList& losses, const QStringList& concerned,
                               UserDialogs& dialogs) {
    // The copies go beside the phrase folder, not into it, as the rebuild would otherwise remove
    // them again. The folder name carries the time to the second, which keeps the copies of
    // separate runs apart.
    const QString copy = datafolder + QStringLiteral("/語句マスター2の控え/") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    bool copied = true;
    for (const QString& f : concerned) {
        const QString target = copy + u'/' + QDir(folder).relativeFilePath(f);
        // copied stands last in the chain so that the remaining files are still copied after one
        // has failed. One failure is enough to make the result false. QFile::copy does not
        // overwrite, so an existing target counts as a failure too.
        copied = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(f, target) && copied;
    }
    QString text = QStringLiteral("語句マスターのフォルダを使用条件ファイルから作り直します。使用条件ファイルに無い次のものは無くなります"
                                  "（前回の終了時に使用条件が保存されなかったか、使用条件ファイルが置き換えられたためです）。\r");
    // Keeps the box readable: of 15 losses 12 are listed, and the next line says that 3 more
    // exist.
    for (int i = 0; i < losses.size() && i < 12; ++i) text += QStringLiteral("　　") + losses[i] + u'\r';
    if (losses.size() > 12) text += QStringLiteral("　　…ほか %1 件\r").arg(losses.size() - 12);
    text += copied ? QStringLiteral("\r無くなる前のファイルは次のフォルダに残しました。\r   ") + QDir::toNativeSeparators(copy)
                   : QStringLiteral("\r無くなる前のファイルを次のフォルダに残せなかったため、語句マスターのフォルダは作り直さず、"
                                    "そのまま残します（ディスクの空きと書き込みの許可を確かめてください）。\r   ") +
                         QDir::toNativeSeparators(copy);
    dialogs.plain(text);
    return copied;
}

// Makes the phrase folder match the accepted rules file. The order matters: collect the new
// content, test that it can be written, keep copies of what would go, and only then remove and
// write. The early returns all come before the first removal, so they leave the folder as it was.
void rebuild_phrase_folder(const ParsedRules& p, UserDialogs& dialogs) {
    if (!base_folder_usable(datafolder, QStringLiteral("語句マスター2"))) return;
    const QString folder = phrase_folder();
    QList<std::pair<QString, QStringList>> files;
    files.append({folder + QStringLiteral("/kousyulist.txt"), p.kousyu_names});
    // A name that cannot serve as a file name stays in the list file but gets no file of its own;
    // otherwise it could lead to a path outside the folder.
    for (int i = 0; i < p.kousyu_names.size(); ++i)
        if (is_safe_name(p.kousyu_names[i]))
            files.append({folder + u'/' + p.kousyu_names[i] + QStringLiteral(".txt"), p.kousyu_slots[i]});
    files.append({folder + QStringLiteral("/gokugunlist.txt"), p.group_names});
    for (int i = 0; i < p.group_names.size(); ++i)
        if (is_safe_name(p.group_names[i]))
            files.append({phrase_group_folder() + u'/' + p.group_names[i] + QStringLiteral(".txt"), p.group_phrases[i]});
    // Everything else in the folder goes; the files written again stay, and one that holds the
    // same lines already is not rewritten.
    // A value CP932 cannot hold (bytes of the rules file that were no CP932) would be written
    // as "?": the phrase folder is left as it is.
    for (const auto& [path, lines] : files)
        for (const QString& l : lines)
            if (const QString c = plat::firstWithoutCp932Form(l); !c.isEmpty()) {
                dialogs.plain(QStringLiteral("使用条件ファイルの「%1」の文字「%2」は Shift_JIS（CP932）の文字ではないため、"
                                             "語句マスターのファイル %3 を作り直しませんでした。語句マスターのファイルはそのまま残ります。")
                                  .arg(plat::valueForMessage(l), c, QDir::toNativeSeparators(path)));
                return;
            }
    QSet<QString> kept;
    for (const auto& f : files) kept.insert(QDir::cleanPath(f.first));
    // The clean-up is left out when the folder does not exist yet or is a symbolic link; the new
    // files are written in both cases.
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
        // Changes made to the folder after the rules file was last written go: said first.
        QStringList concerned;
        const QStringList losses = phrase_folder_losses(folder, files, &concerned);
        if (!losses.isEmpty() && !keep_phrase_folder_losses(folder, losses, concerned, dialogs)) return;
        // Runs only after the losses were copied or there were none. A file whose path is in kept
        // is not removed here, so an unchanged one can stay untouched.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = QDir::cleanPath(it.next());
            if (!kept.contains(f)) QFile::remove(f);
        }
        QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        // Prepending turns the order round, so that subfolders come before the folders holding
        // them. rmdir removes only empty folders, and a parent becomes empty only after its
        // children are gone.
        QStringList emptyCandidates;
        while (dirs.hasNext()) emptyCandidates.prepend(dirs.next());
        for (const QString& d : emptyCandidates)
            if (QDir::cleanPath(d) != QDir::cleanPath(phrase_group_folder())) QDir().rmdir(d);
    }
    QDir().mkpath(folder);
    QDir().mkpath(phrase_group_folder());
    for (const auto& [path, lines] : files) write_lines_or_fail(path, lines);
}

// A rule line whose numbers cannot be read is refused naming the line.
bool rule_of_line(const QString& line, tautoinput& r, QString* why, const QString& path, int lineNo) {
    // Separates two kinds of failure. A number that cannot be read throws and is refused here with
    // its line; missing separators or a bad phrase count come back as false, and the caller words
    // that refusal, using why when it is filled.
    try {
        return line_to_rule(line, r, why);
    } catch (const plat::Error&) {
        refuse(QStringLiteral("使用条件ファイルの %1 行目の規則に数でない値があります。\r%2\r「%3」")
                   .arg(lineNo)
                   .arg(path, line.left(120)));
    }
    return false;
}

// Reads the file strictly from top to bottom into p and leaves by an exception when something does
// not fit. Past the end the reader hands out empty lines; these lack "%1&", so the open loops for
// classifications and groups end in a refusal on a truncated file.
void parse_into(const QString& path, ParsedRules& p) {
    bool ok = false;
    plat::LineReader in(plat::readCp932Lines(path, &ok), plat::LineReader::PastEnd::emptyLine,
                        QStringLiteral("使用条件ファイル"));
    if (!ok) refuse(QStringLiteral("使用条件ファイルを読めません。\r") + path);
    const QString version = in.next();
    try {
        // Takes the first character and the third and fourth, so "1.23" is read as 123. The value
        // is not used; the line merely has to look like a version, which rejects files of another
        // kind early.
        strict_int(version.mid(0, 1) + version.mid(2, 2));
    } catch (const plat::Error&) {
        refuse(QStringLiteral("使用条件ファイルの 1 行目のバージョン「%1」を読めません。\r%2").arg(version.left(40), path));
    }
    in.next();

    // Classifications.
    int count = 0;
    for (;;) {
        const QString line = in.next();
        // Tested before the line is split, as the banner has no "%1&" and would be refused as a
        // broken entry.
        if (line.contains(QStringLiteral("以下語句群リスト"))) break;
        if (++count > 1000) refuse(QStringLiteral("error #77777-2"));
        QStringView rest = line, name;
        // A line is the name and "%1&", then nine slots, each closed by "%2&". Fewer than nine
        // refuse the file; text after the ninth is ignored.
        if (!take_field(rest, u"%1&", name)) refuse(QStringLiteral("error #34265"));
        QStringList slot_items;
        for (int k = 0; k < 9; ++k) {
            QStringView item;
            if (!take_field(rest, u"%2&", item)) refuse(QStringLiteral("error #34565"));
            slot_items.append(item.toString());
        }
        // Appended only once the nine slots are read, which keeps the two lists the same length.
        p.kousyu_names.append(name.toString());
        p.kousyu_slots.append(slot_items);
    }
    if (p.kousyu_names.isEmpty()) refuse(QStringLiteral("error #44421"));

    // Phrase groups.
    count = 0;
    for (;;) {
        const QString line = in.next();
        if (line.contains(QStringLiteral("写真関係画面データー"))) break;
        if (++count > 1000) refuse(QStringLiteral("error #77577"));
        QStringView rest = line, name, item;
        if (!take_field(rest, u"%1&", name)) refuse(QStringLiteral("error #39565"));
        // The number of phrases is not stored; the line is cut until no "%2&" is left.
        // "G%1&A%2&B%2&" gives two phrases, "G%1&" none, and "G%1&%2&", written for a group
        // without a file, gives one empty phrase.
        QStringList phrases;
        while (take_field(rest, u"%2&", item)) phrases.append(item.toString());
        p.group_names.append(name.toString());
        p.group_phrases.append(phrases);
    }
    if (p.group_names.isEmpty()) refuse(QStringLiteral("error #4391-2"));

    // Screen styles.
    const QList<int> header = ints_of(in.next());
    if (header.size() != 2) plat::fail(QStringLiteral("style header"));
    // Other numbers are only noted: the loops below read nine styles of six rows whatever the
    // header says, so a file really laid out differently fails at a later line.
    if (header[0] != 9) p.notices << QStringLiteral("error #3999");
    if (header[1] != 6) p.notices << QStringLiteral("error #3998");
    for (int i = 1; i <= 9; ++i) {
        auto st = std::make_unique<tgamenstyle>();
        // A style takes seven lines, the order text and six rows of three numbers. order is kept
        // as raw text, while a row with more or fewer numbers ends the reading.
        st->order = in.next();
        for (int r = 1; r <= 6; ++r) {
            const QList<int> v = ints_of(in.next());
            if (v.size() != 3) plat::fail(QStringLiteral("style row"));
            st->width[r] = v[0];
            st->nnx[r] = v[1];
            st->nny[r] = v[2];
        }
        p.styles[i] = std::move(st);
    }

    // Counts.
    in.next();
    // Second of the two banner lines before the number of screens; the writer puts out
    // kBannerRules and kBannerScreens there.
    in.next();
    const int n = strict_int(in.next());
    // Twelve screens are expected; fewer are accepted only when the style header began with 11.
    // With n = 10, screens 11 and 12 keep the defaults from fill_defaults in all families.
    if (!(n == 12 || (header[0] == 11 && n >= 1 && n <= 12))) refuse(QStringLiteral("error #3432"));
    in.next();
    std::array<int, 13> file_fields{};
    for (int s = 1; s <= n; ++s) {
        const QString text = in.next();
        file_fields[s] = strict_int(text);
        // The bound also limits the later loop that skips surplus lines. lineNo() already stands
        // on the following line, hence the - 1 in the messages.
        if (file_fields[s] < 0 || file_fields[s] > kMaxFileFields)
            refuse(out_of_range_message(path, in.lineNo() - 1, QStringLiteral("項目数"), text.trimmed(),
                                        kMaxFileFields));
        // A different number of fields does not refuse the file: missing fields stay at their
        // defaults and surplus ones are skipped in the rule blocks.
        if (file_fields[s] != editsuu_table[s]) {
            p.notices << QString::asprintf("error #2932 %d<>%d at %d", file_fields[s], editsuu_table[s], s);
            p.counts_differ = true;
        }
    }
    in.next();
    for (int s = 1; s <= n; ++s) {
        const int c = strict_int(in.next());
        // No tolerance here, unlike for the fields: the blocks below read sggsuu_table[s] lines
        // without skipping, so another count would shift every line after it.
        if (c != sggsuu_table[s])
            refuse(QString::asprintf("error #2122 %d<>%d at %d", c, sggsuu_table[s], s));
    }

    // Rule blocks.
    QElapsedTimer timer;
    timer.start();
    // Has to come before the rule lines, because edit() and sgg() must give existing rules to read
    // into, and because fields the file does not have keep these values.
    p.tables->fill_defaults();
    for (int d = 0; d < kFamilyCount; ++d) {
        append_log(QString::asprintf("dd=%d ellapsetime=%d", d, int(timer.elapsed())));
        for (int s = 1; s <= n; ++s) {
            // First of two heading lines, the screen number and kBannerEdits. They are passed over
            // unread, so the order of families and screens alone decides where a rule belongs.
            in.next();
            in.next();
            for (int i = 1; i <= editsuu_table[s]; ++i) {
                if (i > file_fields[s]) continue;  // stays at the defaults
                // Without this test a short file would deliver an empty line, and the message
                // would blame a broken rule instead of the missing lines.
                if (in.atEnd())
                    refuse(QStringLiteral("使用条件ファイルが %1 行目で終わっていて、規則の行が足りません。\r%2")
                               .arg(in.lineNo() - 1)
                               .arg(path));
                const QString line = in.next();
                QString why;
                if (!rule_of_line(line, *p.tables->edit(d, s, i), &why, path, in.lineNo() - 1)) {
                    if (!why.isEmpty()) refuse(out_of_range_message(path, in.lineNo() - 1, QStringLiteral("語句数"), why, kMaxRulePhrases));
                    if (exefolder.contains(QStringLiteral("/_写綴")))
                        p.notices << QString::asprintf("error #7232 dd=%d formno=%d i=%d s=", d, s, i) + line;
                    refuse(QStringLiteral("使用条件ファイルの %1 行目の規則を読めません。\r%2\r「%3」")
                               .arg(in.lineNo() - 1)
                               .arg(path, line.left(120)));
                }
            }
            // Passes over fields the file has beyond the present table. With 18 in the table and
            // 20 in the file, two lines are skipped, so that the next line is the banner again.
            for (int i = editsuu_table[s] + 1; i <= file_fields[s]; ++i) in.next();
            in.next();
            for (int c = 0; c < sggsuu_table[s]; ++c) {
                QString why;
                // Columns count from 0 whereas fields count from 1; the loops here and in
                // add_rule_block both follow this.
                if (!rule_of_line(in.next(), *p.tables->sgg(d, s, c), &why, path, in.lineNo() - 1)) {
                    if (!why.isEmpty()) refuse(out_of_range_message(path, in.lineNo() - 1, QStringLiteral("語句数"), why, kMaxRulePhrases));
                    refuse(QStringLiteral("error #7239"));
                }
            }
        }
    }
}

// Writes one block in the exact layout parse_into expects. A missing rule is written as a default
// one, because leaving its line out would move all later rules up by one.
void add_rule_block(QStringList& out, int d, int s) {
    const AutoinputTables& t = autoinput_tables();
    out.append(QString::asprintf("***********formno=%d*****************", s));
    out.append(kBannerEdits);
    for (int i = 1; i <= editsuu_table[s]; ++i) {
        const tautoinput* r = t.edit(d, s, i);
        out.append(rule_to_line(r ? *r : tautoinput()));
    }
    out.append(kBannerSgg);
    for (int c = 0; c < sggsuu_table[s]; ++c) {
        const tautoinput* r = t.sgg(d, s, c);
        out.append(rule_to_line(r ? *r : tautoinput()));
    }
}

}  // namespace

// Built from datafolder at each call, so a later change of that folder takes effect at once.
// Callers that write check the base folder themselves.
QString phrase_folder() { return datafolder + QStringLiteral("/語句マスター2"); }
QString phrase_group_folder() { return phrase_folder() + QStringLiteral("/語句群"); }

namespace {
// What a typed value of an input screen reaches: the rules file and phrase lists it may be learnt
// into, and the delivery data it is kept as (the ledger, the delivery's XML files).
const plat::Reaches kTyped = {plat::Kept::rulesFile, plat::Kept::phraseLists, plat::Kept::deliveryEdits,
                              plat::Kept::deliveryXml};
}  // namespace

QString find_reserved_separator(const QString& text) {
    const plat::Unheld u = plat::firstUnheld(text, kTyped, false);
    // Only a reserved sequence is reported. Text that cannot be held for another reason gives an
    // empty result here, so it does not prove the text storable; typed_value_problem covers those
    // cases.
    return u.kind == plat::Unheld::sequence ? u.what : QString();
}

namespace {
QString typedIn(const QString& field) {
    return field.isEmpty() ? QStringLiteral("入力された値に") : QStringLiteral("「%1」に入力された値に").arg(field);
}
}  // namespace

QString reserved_separator_message(const QString& separator, const QString& field) {
    return typedIn(field) + QStringLiteral("区切り記号「") + separator +
           QStringLiteral("」が含まれています。\rこの記号の並びはデータの区切りに使われるため入力できません。");
}

QString typed_value_problem(const QString& text, const QString& field) {
    // Checked against all the places in kTyped at once: a value that a single one of them cannot
    // hold is refused at input, before it is spread to several files.
    return plat::fieldProblem(field.isEmpty() ? QStringLiteral("入力された値") : QStringLiteral("「%1」").arg(field), text, kTyped);
}

// Walks all rules and styles in memory and returns the message for the first bad value, or an
// empty text. write_siyoujyouken calls it before building any output, so one bad value keeps the
// old file. Missing rules and styles are skipped, as they are written as defaults.
QString rules_file_value_problem() {
    const AutoinputTables& t = autoinput_tables();
    // A value that would split its line or field, or come back as "?".
    // A value that would split its line or field, or come back as another character.
    const auto problem = [](const QString& field, const QString& value) {
        return plat::fieldProblem(field, value, {plat::Kept::rulesFile});
    };
    const auto ruleProblem = [&problem](const tautoinput& r, const QString& item) {
        for (const QString& p : r.datalist) {
            const QString why = problem(QStringLiteral("%1の語句").arg(item), p);
            if (!why.isEmpty()) return why;
        }
        const std::pair<const char16_t*, const QString*> texts[] = {
            {u"項目名", &r.koumokumei}, {u"記入必要度", &r.kinyuuhituyoudo}, {u"記入例", &r.kinyuurei}, {u"その他", &r.sonota},
            {u"概要", &r.gaiyou},       {u"備考", &r.bikou},                {u"予備", &r.yobi}};
        for (const auto& [name, value] : texts) {
            const QString why = problem(item + QStringLiteral("の") + QString::fromUtf16(name), *value);
            if (!why.isEmpty()) return why;
        }
        return QString();
    };
    // Names the rule for the message. An item name that is empty, or holds a line break and would
    // tear the message apart, is replaced by the place, for example 画面4の項目3.
    const auto itemName = [](const tautoinput& r, int s, const QString& place) {
        return r.koumokumei.isEmpty() || plat::holdsLineBreak(r.koumokumei)
                   ? QStringLiteral("画面%1の%2").arg(s).arg(place)
                   : QStringLiteral("「%1」").arg(r.koumokumei);
    };
    for (int d = 0; d < kFamilyCount; ++d)
        for (int s = 1; s <= kScreenCount; ++s) {
            for (int i = 1; i <= editsuu_table[s]; ++i)
                if (const tautoinput* r = t.edit(d, s, i)) {
                    const QString why = ruleProblem(*r, itemName(*r, s, QStringLiteral("項目%1").arg(i)));
                    if (!why.isEmpty()) return why;
                }
            for (int c = 0; c < sggsuu_table[s]; ++c)
                if (const tautoinput* r = t.sgg(d, s, c)) {
                    // The columns count from 0 in the table, but the user is shown the first one
                    // as column 1.
                    const QString why = ruleProblem(*r, itemName(*r, s, QStringLiteral("表の%1列目").arg(c + 1)));
                    if (!why.isEmpty()) return why;
                }
        }
    for (int i = 1; i <= 9; ++i)
        if (const tgamenstyle* st = gamenstyle_table[i].get())
            if (const QString why = problem(QStringLiteral("画面様式%1の並び").arg(i), st->order); !why.isEmpty()) return why;
    return QString();
}

// Writes 16 fields, each closed by "#$", in the order line_to_rule reads them by index. The
// phrases are one field with their own "%&" endings, preceded by their number: A and B give
// "2#$A%&B%&#$". None of these separators may occur in a value, which rules_file_value_problem
// checks beforehand.
QString rule_to_line(const tautoinput& r) {
    QString s;
    auto f = [&s](const QString& v) { s += v + QStringLiteral("#$"); };
    f(QString::number(r.leftt));
    f(QString::number(r.topp));
    f(QString::number(r.widthh));
    f(QString::number(r.heightt));
    f(QString::number(r.datalist.size()));
    QString phrases;
    for (const QString& p : r.datalist) phrases += p + QStringLiteral("%&");
    f(phrases);
    f(QString::number(r.selected));
    f(QString::number(r.modee));
    f(r.koumokumei);
    f(QString::number(r.datahyougen));
    f(QString::number(r.mojisuu));
    f(r.kinyuuhituyoudo);
    f(r.kinyuurei);
    f(r.sonota);
    f(QString::number(r.kisokuhosoku));
    // The three texts share the last field, each closed by "&1%", so a line keeps its 16 fields.
    f(r.gaiyou + QStringLiteral("&1%") + r.bikou + QStringLiteral("&1%") + r.yobi + QStringLiteral("&1%"));
    return s;
}

// Has three outcomes: true; false for missing fields or a phrase count out of range, the latter
// with the count in bad_count; and an exception for a text that is no number. After a bad count or
// an exception r is already reset and partly filled, so it must not be used.
bool line_to_rule(const QString& line, tautoinput& r, QString* bad_count) {
    QStringView rest = line;
    QStringView fields[16];
    // All fields are cut before r is touched, so a line with too few separators leaves the rule as
    // it was.
    for (QStringView& v : fields)
        if (!take_field(rest, u"#$", v)) return false;
    r = tautoinput();
    r.leftt = strict_int(fields[0]);
    r.topp = strict_int(fields[1]);
    r.widthh = strict_int(fields[2]);
    r.heightt = strict_int(fields[3]);
    const int c = strict_int(fields[4]);
    // Tested before reserve(), so a damaged count cannot ask for a huge amount of memory.
    if (c < 0 || c > kMaxRulePhrases) {
        if (bad_count) *bad_count = fields[4].trimmed().toString();
        return false;
    }
    QStringView phrases = fields[5];
    r.datalist.reserve(c);
    // The stored count decides, not the text. With count 3 and "A%&B%&" the list becomes A, B and
    // an empty phrase; with count 1 it is just A. Leftover text without "%&" yields empty phrases
    // and loses one character per round.
    for (int k = 0; k < c; ++k) {
        QStringView v;
        if (take_field(phrases, u"%&", v)) {
            r.datalist.append(v.toString());
        } else {
            r.datalist.append(QString());
            phrases = phrases.mid(1);
        }
    }
    r.selected = strict_int(fields[6]);
    r.modee = strict_int(fields[7]);
    r.koumokumei = fields[8].toString();
    r.datahyougen = strict_int(fields[9]);
    r.mojisuu = strict_int(fields[10]);
    r.kinyuuhituyoudo = fields[11].toString();
    r.kinyuurei = fields[12].toString();
    r.sonota = fields[13].toString();
    r.kisokuhosoku = strict_int(fields[14]);
    QStringView last = fields[15];
    // Without any "&1%" the three texts stay empty; with fewer than three, those not closed by it
    // stay empty.
    if (last.contains(u"&1%")) {
        QStringView parts[3];
        for (QStringView& part : parts) take_field(last, u"&1%", part);
        r.gaiyou = parts[0].toString();
        r.bikou = parts[1].toString();
        r.yobi = parts[2].toString();
    }
    return true;
}

// Accepts a file as a whole or not at all: the running tables are replaced only after parse_into
// has come to its end. A missing file gives false without a message; the other refusals tell why.
// Notices come first in all cases, so they are seen even when the file is refused later.
bool parse_siyoujyouken(const QString& path, UserDialogs& dialogs) {
    return plat::guarded(10083, [&] {
        if (!QFileInfo::exists(path)) return false;
        ParsedRules p;
        const auto showNotices = [&] {
            for (const QString& n : std::as_const(p.notices)) dialogs.plain(n);
        };
        try {
            parse_into(path, p);
        } catch (const Refused& r) {
            showNotices();
            if (!r.message.isEmpty()) dialogs.plain(r.message);
            return false;
        } catch (const std::exception& e) {
            // An unreadable number and the like.
            showNotices();
            dialogs.plain(QStringLiteral("使用条件ファイルを読めません。\r") + path + QStringLiteral("\r") + plat::failureText(e));
            return false;
        }
        showNotices();
        // Accepted: replace the styles, the rule tables and the phrase folder.
        for (int i = 1; i <= 9; ++i) gamenstyle_table[i] = std::move(p.styles[i]);
        AutoinputTables& t = autoinput_tables();
        for (int d = 0; d < kFamilyCount; ++d)
            for (int s = 1; s <= kScreenCount; ++s) {
                for (int f = 1; f <= editsuu_table[s]; ++f)
                    t.set_edit(d, s, f, std::unique_ptr<tautoinput>(new tautoinput(*p.tables->edit(d, s, f))));
                for (int c = 0; c < sggsuu_table[s]; ++c)
                    t.set_sgg(d, s, c, std::unique_ptr<tautoinput>(new tautoinput(*p.tables->sgg(d, s, c))));
            }
        // Returning early, for example because copies of lost files could not be kept, does not
        // undo the acceptance: the rules are in use and the phrase folder stays as it was.
        rebuild_phrase_folder(p, dialogs);
        if (p.counts_differ) rules_changed = true;
        return true;
    });
}

// Tries the user's rules file, then the original one. If both fail, the tables get their defaults
// only when they are still empty. Reading either file also rebuilds the phrase folder, so after a
// fallback the folder is made from the original file.
void read_siyoujyouken(UserDialogs& dialogs, const QDateTime& now) {
    plat::guarded(10081, [&] {
        const QString folder = vistalayoutflag ? userdatafolder : exefolder;
        const QString tag = vistalayoutflag ? QStringLiteral("v") : QStringLiteral("x");
        if (!base_folder_usable(folder, kRulesName)) return;
        if (vistalayoutflag) {
            const QString target = folder + u'/' + kOriginalName;
            const QString shipped = exefolder + u'/' + kOriginalName;
            // The copy is renewed for a developer folder, at the first start, or when it is
            // missing. If both paths were the same file, the remove below would delete the only
            // original; the last condition prevents that.
            if ((is_developer_folder() || currentsettings.firststartflag || !QFileInfo::exists(target)) &&
                QFileInfo::exists(shipped) && shipped != target) {
                // QFile::copy does not overwrite, so the old copy has to go first.
                QFile::remove(target);
                QFile::copy(shipped, target);
            }
        }
        const QString path = folder + u'/' + kRulesName;
        append_log(QStringLiteral("read_siyoujyoukennnn#1") + tag + u' ' + path);
        if (parse_siyoujyouken(path, dialogs)) return;
        append_log(QStringLiteral("read_siyoujyoukennnn#2") + tag);
        // A file still present at this point was refused, not missing.
        if (QFileInfo::exists(path)) {
            // Keep the refused file for the user instead of overwriting it at close.
            const QString aside = folder + QStringLiteral("/使用条件_読込不可_") + make_minute_stamp(dialogs, now) +
                                  QStringLiteral(".txt");
            // The name is exact only to the minute, so a file put aside in the same minute may be
            // there, and QFile::rename would not replace it.
            QFile::remove(aside);
            if (QFile::rename(path, aside))
                dialogs.information(QStringLiteral("使用条件.txtを読み込めませんでしたので、出荷時の使用条件を使います。\r"
                                                   "読み込めなかったファイルは次の名前で残しました。\r") +
                                    aside);
            else
                dialogs.information(QStringLiteral("使用条件.txtを読み込めませんでしたので、出荷時の使用条件を使います。\r"
                                                   "読み込めなかったファイルを別の名前で残せませんでしたので、終了時に置き換えられます。\r") +
                                    path);
        }
        const bool ok = parse_siyoujyouken(folder + u'/' + kOriginalName, dialogs);
        append_log(QStringLiteral("read_siyoujyoukennnn#3") + tag);
        if (!ok && autoinput_tables().empty()) autoinput_tables().fill_defaults();
        // The rules in memory no longer come from 使用条件.txt, so they count as changed even though
        // the user has edited nothing.
        rules_changed = true;
    });
}

// Collects the complete text in out and touches the disk only in the last step, so each refusal on
// the way leaves the previous file as it was. Classifications and groups come from the phrase
// folder, not from memory; lists still open in an editor have to be written there first.
bool write_siyoujyouken(const QString& path, UserDialogs& dialogs) {
    return plat::guarded(10084, [&] {
        // A value that would split its line or field is refused: the file on disk stays.
        const auto refused = [&](const QString& why) {
            dialogs.information(QStringLiteral("使用条件ファイルを保存できませんでした。前のファイルはそのまま残っています。\r") + path +
                                QStringLiteral("\r") + why);
            return false;
        };
        if (const QString why = rules_file_value_problem(); !why.isEmpty()) return refused(why);
        QStringList out;
        out.append(kVersionLabel);
        out.append(kBannerPhotoPhrases);
        const QString folder = phrase_folder();
        bool exists = false, cut = false;
        QString fault;
        // A phrase file that is there but cannot be read is not taken for a missing one: written
        // so, the rules file would rebuild it empty at the next start.
        const auto unreadable = [&](const QString& file) {
            dialogs.plain(QStringLiteral("語句マスターのファイルを読み込めません（%1）。\r%2\r"
                                         "このまま使用条件を保存すると次回の起動時にこのファイルの内容が失われるため、"
                                         "使用条件は保存しませんでした（前回保存した使用条件のまま残ります）。")
                              .arg(fault, QDir::toNativeSeparators(file)));
            return false;
        };
        const QString kousyuFile = folder + QStringLiteral("/kousyulist.txt");
        const QStringList kousyu = read_list_file(kousyuFile, &exists, &cut, &fault);
        if (!fault.isEmpty()) return unreadable(kousyuFile);
        // A missing list is refused: the reader does not accept a rules file without
        // classifications, so the result could not be loaded again.
        if (!exists) {
            dialogs.plain(QStringLiteral("error #99922"));
            return false;
        }
        if (cut) {
            dialogs.plain(QStringLiteral("error #7564"));
            return false;
        }
        for (const QString& name : kousyu) {
            const QString classFile = folder + u'/' + name + QStringLiteral(".txt");
            const plat::Cp932Read read = is_safe_name(name) ? plat::readCp932Checked(classFile, true) : plat::Cp932Read{};
            fault = read.fault;
            if (!fault.isEmpty()) return unreadable(classFile);
            const QStringList slot_items = read.lines();
            // A classification must have its file, whereas a group without one is written below as
            // an empty group.
            if (!read.ok()) {
                dialogs.plain(QStringLiteral("error #7584"));
                return false;
            }
            if (const QString why = plat::fieldProblem(QStringLiteral("分類名"), name, {plat::Kept::phraseLists}); !why.isEmpty())
                return refused(why);
            QString line = name + QStringLiteral("%1&");
            // value() gives an empty text past the end, so a short slot file still yields the nine
            // fields the reader insists on.
            for (int k = 0; k < 9; ++k) {
                const QString why = plat::fieldProblem(QStringLiteral("分類「%1」の語句群").arg(name), slot_items.value(k), {plat::Kept::phraseLists});
                if (!why.isEmpty()) return refused(why);
                line += slot_items.value(k) + QStringLiteral("%2&");
            }
            out.append(line);
        }
        out.append(kBannerGroups);
        const QString groupsFile = folder + QStringLiteral("/gokugunlist.txt");
        const QStringList groups = read_list_file(groupsFile, &exists, &cut, &fault);
        if (!fault.isEmpty()) return unreadable(groupsFile);
        if (!exists) {
            dialogs.plain(QStringLiteral("error #843013"));
            return false;
        }
        // Past 10000 names the rest of the list is not written.
        if (cut) dialogs.plain(QStringLiteral("error #f1212"));
        for (const QString& g : groups) {
            bool ok = false, longGroup = false;
            const QString groupFile = phrase_group_folder() + u'/' + g + QStringLiteral(".txt");
            const QStringList phrases = is_safe_name(g) ? read_list_file(groupFile, &ok, &longGroup, &fault) : QStringList();
            if (is_safe_name(g) && !fault.isEmpty()) return unreadable(groupFile);
            // The group keeps the 10000 phrases read.
            if (longGroup) dialogs.plain(QStringLiteral("error #g1212"));
            if (const QString why = plat::fieldProblem(QStringLiteral("語句群名"), g, {plat::Kept::phraseLists}); !why.isEmpty())
                return refused(why);
            QString line = g + QStringLiteral("%1&");
            // ok is false for a missing file and for a name that is no file name; the group then
            // survives with one empty phrase. A file without phrases takes the other branch and
            // adds nothing after "%1&".
            if (!ok)
                line += QStringLiteral("%2&");
            else
                for (const QString& ph : phrases) {
                    const QString why = plat::fieldProblem(QStringLiteral("語句群「%1」の語句").arg(g), ph, {plat::Kept::phraseLists});
                    if (!why.isEmpty()) return refused(why);
                    line += ph + QStringLiteral("%2&");
                }
            out.append(line);
        }
        out.append(kBannerStyles);
        // The two numbers of the style header, each five characters wide: "    9    6". They must
        // agree with the loops below and with what parse_into expects.
        out.append(QStringLiteral("%1%2").arg(9, 5).arg(6, 5));
        for (int i = 1; i <= 9; ++i) {
            const tgamenstyle* st = gamenstyle_table[i].get();
            // Stands in for a style that was not loaded, so its seven lines are written all the
            // same and the following parts keep their places.
            const tgamenstyle empty;
            if (!st) st = &empty;
            out.append(st->order);
            for (int r = 1; r <= 6; ++r)
                out.append(QStringLiteral("%1%2%3").arg(st->width[r], 7).arg(st->nnx[r], 7).arg(st->nny[r], 7));
        }
        out.append(kBannerRules);
        out.append(kBannerScreens);
        // Number of screens, fixed to the 12 that the reader requires together with the header
        // value 9.
        out.append(QStringLiteral("12"));
        out.append(kBannerEditsuu);
        for (int s = 1; s <= 12; ++s) out.append(QString::number(editsuu_table[s]));
        out.append(kBannerSggsuu);
        for (int s = 1; s <= 12; ++s) out.append(QString::number(sggsuu_table[s]));
        for (int d = 0; d < kFamilyCount; ++d)
            for (int s = 1; s <= kScreenCount; ++s) add_rule_block(out, d, s);
        // The file is not touched when its lines are the same already.
        write_lines_or_fail(path, out);
        return true;
    });
}

// Twelve digits from year to minute, a fixed width that lets stamps be compared and sorted as
// text. A year before 2000 is reported but still used.
QString make_minute_stamp(UserDialogs& dialogs, const QDateTime& now) {
    return plat::guarded(10089, [&] {
        if (now.date().year() < 2000)
            dialogs.plain(QStringLiteral("error #112043   年＝") + QString::number(now.date().year()));
        return now.toString(QStringLiteral("yyyyMMddHHmm"));
    });
}

QString siyoujyouken_backup_folder() {
    return (is_developer_folder() ? exefolder : datafolder) + QStringLiteral("/使用条件バックアップ");
}

void prune_siyoujyouken_backups(const QString& folder, UserDialogs& dialogs) {
    plat::guarded(10087, [&] {
        QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        if (names.size() > 10000) {
            dialogs.plain(QStringLiteral("error #a1212"));
            names = names.mid(0, 10000);
        }
        // The names begin with the stamp, so text order is age order and the oldest are taken from
        // the front. 99 stay; the backup made afterwards brings the folder to 100.
        names.sort();
        while (names.size() > 99) QFile::remove(folder + u'/' + names.takeFirst());
    });
}

QString find_backup_stamp(const QString& folder, int n, UserDialogs& dialogs) {
    return plat::guarded(10088, [&] {
        QStringList names = QDir(folder).entryList({QStringLiteral("*使用条件.txt")}, QDir::Files, QDir::Name);
        if (names.size() > 10000) {
            dialogs.plain(QStringLiteral("error #8212"));
            names = names.mid(0, 10000);
        }
        names.sort();
        // n counts back from the newest: of five names, 1 picks the last and 5 the first. Without
        // enough backups, or for n below 1, the fixed early stamp is returned; a later stamp
        // compares greater, so the first backup is made.
        if (names.size() < n || n < 1) return QStringLiteral("200301010101");
        return names.at(names.size() - n).left(12);
    });
}

void backup_siyoujyouken(UserDialogs& dialogs, const QDateTime& now) {
    plat::guarded(10086, [&] {
        if (!base_folder_usable(is_developer_folder() ? exefolder : datafolder, QStringLiteral("使用条件バックアップ"))) return;
        const QString stamp = make_minute_stamp(dialogs, now);
        const QString folder = siyoujyouken_backup_folder();
        QDir().mkpath(folder);
        // Pruning comes before the new file is written, so the backup just made is not among the
        // candidates for removal.
        prune_siyoujyouken_backups(folder, dialogs);
        // Comparing the digits as text works because both have the same width. A second call
        // within the same minute finds an equal stamp and writes nothing, and a clock set back
        // makes no backup until it has passed the newest stamp.
        if (stamp.left(12) > find_backup_stamp(folder, 1, dialogs).left(12))
            write_siyoujyouken(folder + u'/' + stamp + kRulesName, dialogs);
    });
}

// Empties the styles and the rule tables. With dialogs given, loaded tables are first searched for
// missing fields, which is why clear() has to come last. Calling it again is harmless, since empty
// tables skip the search.
void free_autoinput_tables(UserDialogs* dialogs) {
    plat::guarded(10085, [&] {
        for (auto& st : gamenstyle_table) st.reset();
        AutoinputTables& t = autoinput_tables();
        // Tables never loaded have nothing to free; a slot missing from loaded ones is told.
        if (dialogs && !t.empty())
            for (int d = 0; d < kFamilyCount; ++d)
                for (int s = 1; s <= kScreenCount; ++s)
                    for (int i = 1; i <= editsuu_table[s]; ++i)
                        if (!t.edit(d, s, i))
                            dialogs->plain(QString::asprintf("error#3211 myd=%d formnoo=%d i=%d", d, s, i));
        t.clear();
    });
}

}  // namespace t4
