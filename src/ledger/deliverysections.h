// The delivery-data block of the ledger (index records, drawings, documents) as the ledger file
// sees it: written as lines, read back from lines. The records themselves live with the
// delivery-data entry code, which provides the implementation.
#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

namespace t4 {

struct LedgerServices;

// resolve_linkedfile bound to the ledger being read: (file, kind, number text, list it).
using LinkResolver = std::function<QString(const QString&, const QString&, const QString&, bool)>;

// Lines of a ledger being read, with the position and the line number for messages. The lines
// are views into the file's text; a QString is made only for a line that is kept.
class LedgerLines {
public:
    explicit LedgerLines(QStringList lines, QString fileKind = QStringLiteral("成果元帳ファイル"));
    // The lines of a file's text, ended by CR LF or LF; a final line end adds no empty line.
    static LedgerLines fromText(QString text, QString fileKind = QStringLiteral("成果元帳ファイル"));
    LedgerLines(LedgerLines&&) = default;
    LedgerLines& operator=(LedgerLines&&) = default;

    bool atEnd() const { return pos_ >= views_.size(); }
    int lineNo() const { return pos_ + 1; }  // number of the next line
    QStringView peek() const { return atEnd() ? QStringView() : views_[pos_]; }
    QString next() { return nextView().toString(); }  // raises plat::Error at the end of the file
    QStringView nextView();
    // An integer line: leading blanks skipped, the rest of the line ignored.
    int nextInt();
    void skip(int n);
    [[noreturn]] void failHere(const QString& what) const;  // names the line just read
    const QList<QStringView>& views() const { return views_; }
    const QStringList& lines() const;  // made on the first call
    int pos() const { return pos_; }
    void setPos(int pos) { pos_ = pos; }

private:
    LedgerLines() = default;
    QString text_;       // the characters the views point into, or
    QStringList owned_;  // the lines given
    QList<QStringView> views_;
    mutable std::unique_ptr<QStringList> lines_;
    QString kind_;
    int pos_ = 0;
};

class DeliveryData {
public:
    virtual ~DeliveryData() = default;
    // A fresh, empty set of records of the same kind.
    virtual std::unique_ptr<DeliveryData> createEmpty() const = 0;
    // Appends block 5 for the work type.
    virtual void writeSections(int worktype, QStringList& out, const LedgerServices& svc) const = 0;
    // Reads block 5 for the work type, up to and including the marker line of block 6.
    virtual void readSections(int worktype, LedgerLines& in, const LinkResolver& resolve,
                              const LedgerServices& svc) = 0;
    // True when the records hold anything worth a backup.
    virtual bool hasData(int worktype) const = 0;
    // Called once a whole ledger has been read into these records.
    virtual void commit() {}
};

}  // namespace t4
