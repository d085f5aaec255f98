/*
 * Holds photo records in memory, in an array numbered from 1, and decides which text a record may
 * take. A setter checks its value against the places that value reaches and assigns only when no
 * problem comes back; storageProblem looks over a finished record for what the ledger alone cannot
 * hold. A record lies either on the heap by itself or in a RecordBlock with others, and its
 * deleter tells the two apart: the block's memory goes when the last hold on it is released. Slots
 * of the array may be null.
 */
#include "ledger/photorecord.h"

#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"
#include "platform/unitscan.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <new>

namespace t4 {

const QStringList& othersmemoLabels() {
    static const QStringList labels = {
        QStringLiteral("代表写真/非代表写真"),     QStringLiteral("工種区分予備"),
        QStringLiteral("付加情報予備(参考図1)"), QStringLiteral("付加情報予備(参考図2)"),
        QStringLiteral("付加情報予備(参考図3)"), QStringLiteral("付加情報予備(参考図4)"),
        QStringLiteral("付加情報予備(参考図5)"), QStringLiteral("請負者説明文")};
    return labels;
}

// An empty result means the value can be stored; otherwise the message names the first problem
// met, in the order line break, separator, character.
QString ledgerValueProblem(const QString& value, std::initializer_list<QString> forbidden, bool checkCharset) {
    // Most values hold no line break and no first character of a separator: one pass says so.
    if (!checkCharset) {
        // First characters of the separators; a line break stands in for an empty one.
        char16_t first[2] = {u'\n', u'\n'};
        // The quick pass has room for two first characters, so a longer separator list goes
        // straight to the full checks. A hit is no verdict yet: with the separator "ab", the value
        // "xa" is stopped here but passes the full check below.
        bool fewSeps = forbidden.size() <= 2;
        if (fewSeps) {
            int k = 0;
            for (const QString& sep : forbidden)
                if (!sep.isEmpty()) first[k++] = sep.front().unicode();
        }
        if (fewSeps && !plat::holdsAnyOf(value, u'\r', u'\n', first[0], first[1])) return {};
    }
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return QStringLiteral("改行を含む値は保存できません。");
    for (const QString& sep : forbidden) {
        if (!sep.isEmpty() && value.contains(sep))
            return QStringLiteral("「%1」を含む値は保存できません。").arg(sep);
    }
    if (checkCharset)
        if (const plat::Unheld u = plat::firstCp932Unheld(value))
            return QStringLiteral("文字%1 は保存できません。").arg(plat::characterForMessage(u.what));
    return {};
}

RecordValue recordValueOf(PhotoField f) {
    switch (f) {
    case PhotoField::nihongofilename: return RecordValue::nihongofilename;
    case PhotoField::title: return RecordValue::title;
    case PhotoField::satueikasyo: return RecordValue::satueikasyo;
    case PhotoField::kanriti: return RecordValue::kanriti;
    case PhotoField::daibunrui: return RecordValue::daibunrui;
    // The last case leaves the switch for the return below, so every path returns a value; without
    // a default, compilers can still warn of an enumerator that has no case.
    case PhotoField::kubun: break;
    }
    return RecordValue::kubun;
}

QString recordValueLabel(RecordValue v) {
    switch (v) {
    case RecordValue::nihongofilename: return QStringLiteral("写真ファイル日本語名");
    case RecordValue::title: return QStringLiteral("写真タイトル");
    case RecordValue::satueikasyo: return QStringLiteral("撮影箇所");
    case RecordValue::kanriti: return QStringLiteral("施工管理値");
    case RecordValue::daibunrui: return QStringLiteral("写真大分類");
    case RecordValue::kubun: return QStringLiteral("写真区分");
    case RecordValue::filename: return QStringLiteral("写真ファイル名");
    case RecordValue::sankouzuFile: return QStringLiteral("参考図ファイル名");
    case RecordValue::sankouzuNihongo: return QStringLiteral("参考図日本語名");
    case RecordValue::sankouzuTitle: return QStringLiteral("参考図タイトル");
    case RecordValue::othersmemo: return QStringLiteral("その他");
    case RecordValue::folder: break;
    }
    return QStringLiteral("フォルダ名");
}

// The setters refuse by these lists, so a place added here can make them refuse more.
// storageProblem does not use them: it asks about the ledger only.
plat::Reaches recordValueReaches(RecordValue v) {
    using plat::Kept;
    switch (v) {
    case RecordValue::nihongofilename:
    case RecordValue::title:
    case RecordValue::satueikasyo:
    case RecordValue::kanriti:
        return {Kept::ledgerRecord, Kept::workbook, Kept::photoXml, Kept::albumFile};
    case RecordValue::daibunrui:
    case RecordValue::kubun:
        // Both name folders of the album tree when the records are filed by them.
        return {Kept::ledgerRecord, Kept::workbook, Kept::photoXml, Kept::treeText, Kept::classificationPath, Kept::treeCaption};
    case RecordValue::filename:
    case RecordValue::sankouzuFile:
        return {Kept::ledger, Kept::excelSide};
    case RecordValue::sankouzuNihongo:
    case RecordValue::sankouzuTitle:
        return {Kept::ledger, Kept::excelSide, Kept::photoXml, Kept::albumFile};
    case RecordValue::othersmemo:
        return {Kept::ledger, Kept::excelSide, Kept::workbook, Kept::photoXml, Kept::albumFile};
    case RecordValue::folder: break;
    }
    return {Kept::treeText, Kept::classificationPath, Kept::treeCaption, Kept::workbook, Kept::photoXml};
}

QString recordValueProblem(RecordValue v, const QString& value, const QString& label) {
    return plat::fieldProblem(label.isEmpty() ? recordValueLabel(v) : label, value, recordValueReaches(v));
}

namespace {

// True lets the caller go on. On a problem the reason is written only when the caller gave
// somewhere to put it.
bool refuse(const QString& problem, QString* why) {
    if (problem.isEmpty()) return true;
    if (why) *why = problem;
    return false;
}

// What the ledger alone cannot hold of a value, named.
QString ledgerProblem(RecordValue v, const QString& value, bool checkCharset, const QString& label = {}) {
    // Depends on the declaration order of RecordValue: what is declared up to kubun is checked as
    // part of a ledger record, the rest as plain ledger text. An enumerator moved across kubun
    // changes which rule applies to it.
    const bool fieldLine = v <= RecordValue::kubun;
    const plat::Unheld u =
        plat::firstUnheld(value, {fieldLine ? plat::Kept::ledgerRecord : plat::Kept::ledger}, checkCharset);
    return plat::unheldMessage(label.isEmpty() ? recordValueLabel(v) : label, u);
}

}  // namespace

// Writing through this reference skips the check that setField makes first.
QString& tsdata::field(PhotoField f) {
    switch (f) {
    case PhotoField::nihongofilename: return nihongofilename;
    case PhotoField::title: return title;
    case PhotoField::satueikasyo: return satueikasyo;
    case PhotoField::kanriti: return kanriti;
    case PhotoField::daibunrui: return daibunrui;
    case PhotoField::kubun: break;
    }
    return kubun;
}

bool tsdata::setField(PhotoField f, const QString& value, QString* why) {
    if (!refuse(recordValueProblem(recordValueOf(f), value), why)) return false;
    field(f) = value;
    return true;
}

bool tsdata::setFilename(const QString& value, QString* why) {
    if (!refuse(recordValueProblem(RecordValue::filename, value), why)) return false;
    filename = value;
    return true;
}

bool tsdata::setSankouzu(int index, const QString& file, const QString& nihongo, const QString& t,
                         QString* why) {
    // All three texts and the index are checked before a list is touched, so a refusal leaves the
    // record as it was.
    const std::pair<RecordValue, const QString*> values[] = {
        {RecordValue::sankouzuFile, &file}, {RecordValue::sankouzuNihongo, &nihongo}, {RecordValue::sankouzuTitle, &t}};
    for (const auto& [v, text] : values)
        if (!refuse(recordValueProblem(v, *text), why)) return false;
    if (index < 0) return refuse(QStringLiteral("参考図の番号が正しくありません。"), why);
    // The three lists grow in step and only the first is measured, so they must be equally long on
    // entry. Index 2 on lists of one entry appends two empty entries to each before the values are
    // set.
    while (sankouzufilenamelist.size() <= index) {
        sankouzufilenamelist.append(QString());
        sankouzunihongofilenamelist.append(QString());
        sankouzutitlelist.append(QString());
    }
    sankouzufilenamelist[index] = file;
    sankouzunihongofilenamelist[index] = nihongo;
    sankouzutitlelist[index] = t;
    return true;
}

bool tsdata::setOthersmemo(const QStringList& lines, QString* why) {
    // Every line must pass before the old ones are replaced; one refused line keeps the whole old
    // list.
    for (const QString& l : lines)
        if (!refuse(recordValueProblem(RecordValue::othersmemo, l), why)) return false;
    othersmemolist = lines;
    return true;
}

QString tsdata::storageProblem(bool checkCharset) const {
    // Most records hold no line break and no first character of the field separator: one pass
    // over every value says so.
    if (!checkCharset) {
        // The file name and the lists are not on the separated line, so they pass a line break as
        // `sep`, which adds nothing to the search. A value that is not clean only sends the record
        // to the full checks, since the separator's first character may stand there alone.
        const auto clean = [](const QString& v, char16_t sep) { return !plat::holdsAnyOf(v, u'\r', u'\n', sep, sep); };
        const char16_t sep = kFieldSep.front().unicode();
        bool ok = clean(filename, u'\n') && clean(nihongofilename, sep) && clean(title, sep) &&
                  clean(satueikasyo, sep) && clean(kanriti, sep) && clean(daibunrui, sep) && clean(kubun, sep);
        for (const QStringList* l : {&sankouzufilenamelist, &sankouzunihongofilenamelist, &sankouzutitlelist,
                                     &othersmemolist})
            for (qsizetype i = 0; ok && i < l->size(); ++i) ok = clean(l->at(i), u'\n');
        if (ok) return {};
    }
    const std::pair<RecordValue, const QString*> fields[] = {
        {RecordValue::filename, &filename}, {RecordValue::nihongofilename, &nihongofilename},
        {RecordValue::title, &title},       {RecordValue::satueikasyo, &satueikasyo},
        {RecordValue::kanriti, &kanriti},   {RecordValue::daibunrui, &daibunrui},
        {RecordValue::kubun, &kubun}};
    for (const auto& [v, text] : fields)
        if (QString p = ledgerProblem(v, *text, checkCharset); !p.isEmpty()) return p;
    const std::pair<RecordValue, const QStringList*> lists[] = {
        {RecordValue::sankouzuFile, &sankouzufilenamelist}, {RecordValue::sankouzuNihongo, &sankouzunihongofilenamelist},
        {RecordValue::sankouzuTitle, &sankouzutitlelist}, {RecordValue::othersmemo, &othersmemolist}};
    for (const auto& [v, l] : lists)
        for (qsizetype i = 0; i < l->size(); ++i) {
            // Entries are numbered from 1, and only when there are several: the second of three is
            // labelled （2番目）, a lone one gets no number.
            const QString label = recordValueLabel(v) + (l->size() > 1 ? QStringLiteral("（%1番目）").arg(i + 1) : QString());
            if (QString p = ledgerProblem(v, l->at(i), checkCharset, label); !p.isEmpty()) return p;
        }
    return {};
}

double todayDayCount() {
    // Records are cleared by the thousand when a ledger is read: the day is worked out once a second.
    thread_local qint64 second = -1;
    // Kept per thread, so threads reading records side by side need no lock. The starting second
    // of -1 matches no present clock reading, so a thread's first call works the day out.
    thread_local double day = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        // Days since 30 December 1899, the day zero of Delphi's TDateTime: 2 January 1900 would
        // give 3.
        day = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
        second = now;
    }
    return day;
}

const QStringList& oneEmptyEntry() {
    // Over a fixed array, without a reference count: copies (three a record, on several threads
    // at once) and their ends touch no shared count, and a change copies it as for any shared list.
    static const QString none[1] = {QString()};
    // The list points into `none` instead of copying it, so the array has to be static and outlive
    // every copy of the list.
    static const QStringList list(QArrayDataPointer<QString>::fromRawData(none, 1));
    return list;
}

void clear_sdata(tsdata& d) {
    d.flagXML = d.flagdaihyou = d.flagteisyutu = false;
    d.filename.clear();
    d.nihongofilename.clear();
    d.title.clear();
    d.satueikasyo.clear();
    d.satueibi = todayDayCount();
    d.flagnosatueibi = false;
    // -1 means filed under no tree node; holds_entries and initialize_sdata both test for 0 or
    // more.
    d.kousyuno = -1;
    d.kanriti.clear();
    d.daibunrui.clear();
    d.kubun.clear();
    // One empty entry each rather than none keeps the three lists equally long, as setSankouzu
    // needs them.
    d.sankouzufilenamelist = d.sankouzunihongofilenamelist = d.sankouzutitlelist = oneEmptyEntry();
    d.othersmemolist.clear();
}

// Text equal to its placeholder counts as not entered. The photo's file name and date are not
// looked at, so a record with nothing but a photo gives false.
bool holds_entries(const tsdata& d, const LedgerServices& svc) {
    const auto typed = [](const QString& v, const QString& shownForEmpty) { return !v.isEmpty() && v != shownForEmpty; };
    if (d.flagdaihyou || d.flagteisyutu || d.kousyuno >= 0) return true;
    if (typed(d.nihongofilename, placeholder::nihongofilename) || typed(d.title, placeholder::title) ||
        typed(d.satueikasyo, placeholder::satueikasyo) || typed(d.kanriti, placeholder::kanriti) ||
        typed(d.daibunrui, placeholder::bunrui) || typed(d.kubun, placeholder::bunrui))
        return true;
    for (const QString& line : d.othersmemolist)
        if (typed(line, placeholder::othersmemo) && line != QStringLiteral("（その他未入力）")) return true;
    for (const QString& f : d.sankouzufilenamelist)
        if (!svc.blank(f)) return true;
    for (const QString& t : d.sankouzunihongofilenamelist)
        if (typed(t, placeholder::sankouzuNihongo)) return true;
    for (const QString& t : d.sankouzutitlelist)
        if (typed(t, placeholder::sankouzuTitle)) return true;
    return false;
}

void copy_sdata(const tsdata& from, tsdata& to, const LedgerServices& svc) {
    to.flagXML = from.flagXML;
    to.flagdaihyou = from.flagdaihyou;
    to.flagteisyutu = from.flagteisyutu;
    to.filename = from.filename;
    to.nihongofilename = from.nihongofilename;
    to.title = from.title;
    to.satueikasyo = from.satueikasyo;
    to.satueibi = from.satueibi;
    to.flagnosatueibi = from.flagnosatueibi;
    to.kanriti = from.kanriti;
    to.kousyuno = from.kousyuno;
    to.daibunrui = from.daibunrui;
    to.kubun = from.kubun;
    // Copying a record onto itself must end here: clearing the lists of `to` would empty those of
    // `from` before they are read.
    if (&from == &to) return;
    to.sankouzufilenamelist.clear();
    to.sankouzunihongofilenamelist.clear();
    to.sankouzutitlelist.clear();
    // The message does not stop the copy. The file name list sets the count: three files with one
    // title give two empty titles, and surplus titles are left out.
    if (from.sankouzufilenamelist.size() != from.sankouzutitlelist.size()) svc.box(QStringLiteral("errror #874"));
    for (int i = 0; i < from.sankouzufilenamelist.size(); ++i) {
        to.sankouzufilenamelist.append(from.sankouzufilenamelist[i]);
        to.sankouzunihongofilenamelist.append(from.sankouzunihongofilenamelist.value(i));
        to.sankouzutitlelist.append(from.sankouzutitlelist.value(i));
    }
    to.othersmemolist = from.othersmemolist;
}

void RecordDelete::operator()(tsdata* d) const {
    if (!block) {
        delete d;
        return;
    }
    // The record must be destroyed before its hold is released, because that release may free the
    // memory it lies in.
    d->~tsdata();
    block->release();
}

namespace {
// The head's size rounded up to a multiple of the record's alignment, so that the first record
// behind it is aligned: a head of 20 bytes with alignment 8 would give 24.
constexpr std::size_t kBlockHead = (sizeof(RecordBlock) + alignof(tsdata) - 1) / alignof(tsdata) * alignof(tsdata);
}

// Head and records share one allocation. No record is constructed here, only room for them is
// made; a negative capacity counts as 0.
RecordBlock* RecordBlock::create(int capacity) {
    void* room = ::operator new(kBlockHead + sizeof(tsdata) * std::size_t(std::max(capacity, 0)));
    return new (room) RecordBlock(std::max(capacity, 0));
}

tsdata* RecordBlock::place(int at) {
    Q_ASSERT(at >= 0 && at < capacity_);
    return reinterpret_cast<tsdata*>(reinterpret_cast<char*>(this) + kBlockHead) + at;
}

// Each record in the block owns one hold, which its deleter gives back. This takes that hold
// itself, while makeHeld relies on the caller having taken it. The slot must not contain a live
// record, as the new one is constructed straight over it.
RecordPtr RecordBlock::make(int at) {
    hold(1);
    return makeHeld(at);
}

RecordPtr RecordBlock::makeHeld(int at) { return RecordPtr(new (place(at)) tsdata, RecordDelete{this}); }

void RecordBlock::release(int count) {
    // fetch_sub gives the count before the subtraction, so only the release that takes the last
    // holds goes on: of 5 holds, release(3) leaves 2, and release(2) then frees. The
    // acquire-release order makes what other threads did to their records visible before the
    // memory goes.
    if (refs_.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    // Ended in two steps to match create, which took raw memory and constructed the head in it.
    this->~RecordBlock();
    ::operator delete(this);
}

// Null for a number out of range and also for an empty slot within it, so callers have to test the
// result.
tsdata* PhotoArray::sdata(int noo) const {
    if (noo < 1 || noo > static_cast<int>(records_.size())) return nullptr;
    return records_[noo - 1].get();
}

bool PhotoArray::create_initialize_sdata(int noo, QString* why) {
    if (noo < 1 || noo > kCapacity) {
        if (why)
            *why = QStringLiteral("写真は%1枚までしか登録できません。").arg(kCapacity);
        return false;
    }
    // A record already at this number is destroyed and replaced, and pointers to it end there.
    adopt_sdata(noo, new_sdata());
    return true;
}

RecordPtr PhotoArray::new_sdata() {
    RecordPtr rec(new tsdata);
    rec->kousyuno = -1;
    clear_sdata(*rec);
    return rec;
}

void PhotoArray::adopt_sdata(int noo, RecordPtr rec) {
    // `noo` must be 1 or more, and the kCapacity limit is not checked here. With two records held,
    // 3 is appended, while 5 enlarges the array and leaves 3 and 4 null. The array moves only the
    // owning pointers, so the other records stay at their addresses.
    const int size = static_cast<int>(records_.size());
    if (size == noo - 1) return records_.push_back(std::move(rec));  // records read in order
    if (size < noo) records_.resize(noo);
    records_[noo - 1] = std::move(rec);
}

void PhotoArray::initialize_sdata(int noo, bool flagdataclear, AlbumTree* tree, const LedgerServices& svc) {
    tsdata* d = sdata(noo);
    if (!d) return;
    // The record is taken out of its tree node before it is cleared, because clearing wipes both
    // the node number and the file name needed to find the entry.
    if (flagdataclear && d->kousyuno >= 0) {
        TreeNode* node = tree ? tree->nodeAt(d->kousyuno) : nullptr;
        bool removed = false;
        if (node && node->data) {
            int i = node->data->alist.indexOf(d->filename);
            if (i >= 0) {
                node->data->alist.removeAt(i);
                removed = true;
            }
        }
        // Reached as well when no tree was given or the node has no data; the record is cleared
        // all the same.
        if (!removed) svc.box(QStringLiteral("error #3351"));
    }
    clear_sdata(*d);
}

void PhotoArray::sdata_free(int noo) {
    if (noo < 1 || noo > static_cast<int>(records_.size())) return;
    // The slot is emptied without moving later records, so their numbers hold. Then empty slots at
    // the end are dropped: freeing 5 while 4 is already empty leaves an array of 3. sdatasuu is
    // not changed.
    records_[noo - 1].reset();
    while (!records_.empty() && !records_.back()) records_.pop_back();
}

void PhotoArray::clear() {
    freeAll();
    sdatasuu = 0;
}

void PhotoArray::abandonAtExit() {
    // Gives up each pointer without destroying its record, which spares the cost of freeAll and
    // leaves the memory for the system to take back when the process ends. Called at another time,
    // it would leak every record.
    for (RecordPtr& r : records_) (void)r.release();
    records_.clear();
    sdatasuu = 0;
}

void PhotoArray::freeAll() {
    // In order, the record four on fetched while one is freed: freeing is bound by reading each
    // record's strings. Most strings share the ledger's text, and records lie in blocks of many:
    // both are let go of together.
    plat::SharedTextRelease texts;
    RecordBlock* block = nullptr;
    int inBlock = 0;
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        // The bound keeps the look ahead inside the array for the last four records; the prefetch
        // goes through the record in steps of 64 bytes.
        if (i + 4 < n)
            if (const tsdata* next = records_[i + 4].get())
                for (size_t at = 0; at < sizeof(tsdata); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(next) + at);
        RecordPtr& r = records_[i];
        if (!r) continue;
        tsdata& d = *r;
        for (QString* s : {&d.filename, &d.nihongofilename, &d.title, &d.satueikasyo, &d.kanriti, &d.kousyu, &d.syubetu,
                           &d.saibetu, &d.daibunrui, &d.kubun})
            texts.take(*s);
        for (QStringList* l : {&d.sankouzufilenamelist, &d.sankouzunihongofilenamelist, &d.sankouzutitlelist,
                               &d.othersmemolist}) {
            // A list shared with another holder keeps its strings.
            if (l->isDetached())
                for (QString& s : *l) texts.take(s);
        }
        // The deleter is read while the pointer still owns the record. One outside a block goes
        // the ordinary way.
        RecordBlock* const in = r.get_deleter().block;
        if (!in) {
            r.reset();
            continue;
        }
        // Destroyed by hand instead of through the deleter, which would release one hold per
        // record; the holds are counted in inBlock and released together.
        r.release()->~tsdata();
        // Records in blocks A, A, B give A a release(2) when the first of B comes, and B a
        // release(1) after the loop. A block met again later starts a new count, its remaining
        // holds having kept it alive.
        if (in != block) {
            if (block) block->release(inBlock);
            block = in;
            inBlock = 0;
        }
        ++inBlock;
    }
    if (block) block->release(inBlock);
    records_.clear();
}

bool PhotoArray::append_page(QString* why) {
    // Checked for the whole page first, so a page is never added in part: kCapacity - 3 photos
    // still leave room, kCapacity - 2 do not.
    if (sdatasuu + 3 > kCapacity) {
        if (why)
            *why = QStringLiteral("写真は%1枚までしか登録できません。ページを追加できません。").arg(kCapacity);
        return false;
    }
    for (int k = 1; k <= 3; ++k) create_initialize_sdata(sdatasuu + k);
    // Counted only after the three records exist, since their numbers are worked out from the old
    // count.
    sdatasuu += 3;
    return true;
}

}  // namespace t4
