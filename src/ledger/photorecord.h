// The photo record (one photograph of the album with its management data) and the photo array
// (every record of the open ledger in album order, three to a page).
#pragma once

#include "platform/keptformats.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace t4 {

class AlbumTree;
struct LedgerServices;

// The list separator of the ledger: double quote, exclamation mark, percent sign.
inline const QString kLedgerListSep = QStringLiteral("\"!%");
// Closes each field of a photo record's text lines.
inline const QString kFieldSep = QStringLiteral("%#");

// Placeholders the photo input screen shows for empty fields.
namespace placeholder {
inline const QString nihongofilename = QStringLiteral("(写真日本語名未入力)");
inline const QString title = QStringLiteral("(写真ﾀｲﾄﾙ未入力)");
inline const QString satueikasyo = QStringLiteral("(撮影箇所未入力)");
inline const QString bunrui = QStringLiteral("(未入力)");
inline const QString kanriti = QStringLiteral("(施工管理値未入力)");
inline const QString sankouzuNihongo = QStringLiteral("(参考図日本語名未入力)");
inline const QString sankouzuTitle = QStringLiteral("(参考図ﾀｲﾄﾙ未入力)");
inline const QString othersmemo = QStringLiteral("(その他未入力)");
inline const QString kousyu = QStringLiteral("(工種・種別・細別未入力)");
}  // namespace placeholder

// Labels of the その他 items, in their fixed order.
const QStringList& othersmemoLabels();

// Whether a text can be stored in a ledger line. Empty result: storable; otherwise the reason
// in Japanese. A line break never fits; `forbidden` lists the separators of the line the value
// goes into; characters CP932 lacks or changes would be lost.
QString ledgerValueProblem(const QString& value, std::initializer_list<QString> forbidden = {},
                           bool checkCharset = true);

// Text fields of a record that go into the "%#" lines.
enum class PhotoField { nihongofilename, title, satueikasyo, kanriti, daibunrui, kubun };

// Every value of a record a user types or an import fills, and a folder of the album tree.
enum class RecordValue {
    nihongofilename, title, satueikasyo, kanriti, daibunrui, kubun,
    filename, sankouzuFile, sankouzuNihongo, sankouzuTitle, othersmemo, folder
};
RecordValue recordValueOf(PhotoField f);
// What a refusal calls the value (写真タイトル, ...).
QString recordValueLabel(RecordValue v);
// The formats the value reaches: the ledger, the spreadsheet export, PHOTO.XML, the album files.
plat::Reaches recordValueReaches(RecordValue v);
// The check of a value at its field: empty, or the refusal naming the field (`label`, or the
// value's own name) and the character.
QString recordValueProblem(RecordValue v, const QString& value, const QString& label = {});

// Ten texts a record keeps unused: held apart and made on their first use, so the record does
// not carry their room.
class ReservedTexts {
public:
    static constexpr std::size_t kCount = 10;
    ReservedTexts() = default;
    ReservedTexts(const ReservedTexts& o) : texts_(o.texts_ ? std::make_unique<Texts>(*o.texts_) : nullptr) {}
    ReservedTexts& operator=(const ReservedTexts& o) {
        if (this != &o) texts_ = o.texts_ ? std::make_unique<Texts>(*o.texts_) : nullptr;
        return *this;
    }
    ReservedTexts(ReservedTexts&&) noexcept = default;
    ReservedTexts& operator=(ReservedTexts&&) noexcept = default;

    QString& operator[](std::size_t i) {
        if (!texts_) texts_ = std::make_unique<Texts>();
        return (*texts_)[i];
    }
    const QString& operator[](std::size_t i) const {
        static const QString none;
        return texts_ ? (*texts_)[i] : none;
    }
    static constexpr std::size_t size() { return kCount; }

private:
    using Texts = std::array<QString, kCount>;
    std::unique_ptr<Texts> texts_;
};

class tsdata {
public:
    bool flagXML = false;
    bool flagdaihyou = false;
    bool flagteisyutu = false;
    QString filename;
    QString nihongofilename;
    QString title;
    QString satueikasyo;
    double satueibi = 0;  // day count, day 0 = 1899-12-30
    bool flagnosatueibi = false;
    QString kanriti;
    int kousyuno = -1;
    QString kousyu;
    QString syubetu;
    QString saibetu;
    QString daibunrui;
    QString kubun;
    QStringList sankouzufilenamelist;
    QStringList sankouzunihongofilenamelist;
    QStringList sankouzutitlelist;
    QStringList othersmemolist;
    ReservedTexts a;

    // Checked setters: a value the ledger cannot hold is refused (false, *why set) and the
    // record is unchanged.
    bool setField(PhotoField field, const QString& value, QString* why = nullptr);
    bool setFilename(const QString& value, QString* why = nullptr);
    bool setSankouzu(int index, const QString& file, const QString& nihongo, const QString& title,
                     QString* why = nullptr);
    bool setOthersmemo(const QStringList& lines, QString* why = nullptr);

    QString& field(PhotoField f);
    // The first value of the record that the ledger could not store, as a message naming the
    // field and the character; empty when every value is storable. The writer checks the
    // character set of the whole file itself.
    QString storageProblem(bool checkCharset = true) const;
};

// Today's date as a day count.
double todayDayCount();

class RecordBlock;

// Frees a record: alone, or in its place in a block, the block going with its last record.
struct RecordDelete {
    RecordBlock* block = nullptr;
    void operator()(tsdata* d) const;
};
using RecordPtr = std::unique_ptr<tsdata, RecordDelete>;

// Room for a run of records made together (a ledger's records read on a worker), taken from the
// heap in one piece: one allocation for the run instead of one per record, freed with its last
// record, and records next to each other when they are walked.
class RecordBlock {
public:
    // A block of `capacity` places, held by the caller until release().
    static RecordBlock* create(int capacity);
    RecordBlock(const RecordBlock&) = delete;
    RecordBlock& operator=(const RecordBlock&) = delete;
    // A fresh record in place `at` (each place is used once).
    RecordPtr make(int at);
    // Holds the block at once for `count` records about to be made by makeHeld(): a record made
    // so takes no hold of its own, whose count change would wait for the record's stores.
    void hold(int count) { refs_.fetch_add(count, std::memory_order_relaxed); }
    RecordPtr makeHeld(int at);
    // Lets go of `count` holds: the caller's, or its records' (already destroyed).
    void release(int count = 1);

private:
    explicit RecordBlock(int capacity) : capacity_(capacity) {}
    tsdata* place(int at);
    std::atomic<int> refs_{1};
    const int capacity_;
};

// The photo array. Records are numbered from 1; entries 1 .. sdatasuu exist.
class PhotoArray {
public:
    static constexpr int kCapacity = 10000;

    PhotoArray() = default;
    PhotoArray(PhotoArray&&) noexcept = default;
    // The records held before are freed as by clear().
    PhotoArray& operator=(PhotoArray&& o) noexcept {
        if (this != &o) {
            freeAll();
            records_ = std::move(o.records_);
            o.records_.clear();
            sdatasuu = std::exchange(o.sdatasuu, 0);
            currentsyasinpage = std::exchange(o.currentsyasinpage, 1);
        }
        return *this;
    }
    ~PhotoArray() { freeAll(); }

    int sdatasuu = 0;
    int currentsyasinpage = 1;

    tsdata* sdata(int noo) const;  // null when absent
    int pages() const { return sdatasuu / 3; }
    static int pageOf(int noo) { return (noo + 2) / 3; }
    static int slotOf(int noo) { return (noo - 1) % 3 + 1; }

    // Creates record noo with empty lists and clears it. Past the capacity: false, message set,
    // nothing created.
    bool create_initialize_sdata(int noo, QString* why = nullptr);
    // A record made elsewhere, as create_initialize_sdata starts it, put in slot noo (1..kCapacity).
    void adopt_sdata(int noo, RecordPtr rec);
    // A fresh record as create_initialize_sdata makes it.
    static RecordPtr new_sdata();
    // Clears record noo; with flagdataclear the photo first leaves its node's photo list.
    void initialize_sdata(int noo, bool flagdataclear, AlbumTree* tree, const LedgerServices& svc);
    // Frees record noo; the caller lowers sdatasuu.
    void sdata_free(int noo);
    // Frees every record.
    void clear();
    // Lets go of every record without freeing it, for a process about to end: the system takes
    // the memory back whole, instead of the records being freed one by one. sdatasuu becomes 0.
    void abandonAtExit();
    // Room for records 1 .. count without growing.
    void reserve(int count) { records_.reserve(size_t(std::clamp(count, 0, kCapacity))); }
    // Appends a page of three cleared records; false with a message past the capacity.
    bool append_page(QString* why = nullptr);

private:
    void freeAll();
    std::vector<RecordPtr> records_;  // index noo - 1
};

// A list of one empty text, as a cleared record's drawing lists hold: shared, not copied.
const QStringList& oneEmptyEntry();

void clear_sdata(tsdata& d);
// Whether a record holds anything the user entered beyond its photo: a text that is not its
// field's placeholder, a representative or submission flag, a folder, a memo line, a
// reference drawing or its names. The shooting date and the XML flag do not count.
bool holds_entries(const tsdata& d, const LedgerServices& svc);
void copy_sdata(const tsdata& from, tsdata& to, const LedgerServices& svc);

}  // namespace t4
