#include "ledger/ledgerfile.h"

#include "ledger/classification.h"
#include "ledger/filestatcache.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/ledgertext.h"
#include "ledger/photofiles.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/parallel.h"
#include "platform/unitscan.h"

#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace t4 {

int ledgerWriteInPartsFrom = 512;

namespace {

using namespace ledgertext;

void requireStorable(const QString& what, const QString& value, std::initializer_list<QString> seps = {}) {
    const QString problem = ledgerValueProblem(value, seps, false);
    if (!problem.isEmpty())
        plat::fail(QStringLiteral("成果元帳に保存できない値があります（%1）。\r").arg(what) + problem);
}

void writeRecord(LedgerText& out, int n, const tsdata& d, const LedgerState& st, const LedgerServices& svc,
                 FileStatCache& stats) {
    const QString problem = d.storageProblem(false);
    if (!problem.isEmpty())
        plat::fail(QStringLiteral("成果元帳に保存できない値があります（写真%1）。\r").arg(n) + problem);
    out.line(QLatin1StringView("*********** PHOTO No"), n, QLatin1StringView(" *******"));
    out.line(flagsText(d.flagXML, d.flagdaihyou, d.flagteisyutu));
    // A photo that cannot be found now keeps its stored name, so it can still be repaired later.
    // A slot without a photo (read back as the blank placeholder) stays without one. A photo
    // where its record says is written as get_gazoufilename would answer, without copying it.
    if (!d.filename.startsWith(QLatin1StringView("pathh")) && !svc.blank(d.filename) && stats.isFile(d.filename)) {
        out.line(d.filename);
    } else {
        QString file;
        if (!get_gazoufilename(d.filename, file, st, svc, &stats)) file = d.filename;
        out.line(file);
    }
    const QLatin1StringView sep = fieldSep();
    out.line(d.nihongofilename, sep, d.title, sep, d.satueikasyo, sep);
    out.line(d.flagnosatueibi ? QLatin1StringView("n") : QLatin1StringView(), dateText(d.satueibi), sep, d.kousyuno,
             sep, d.kanriti, sep, d.daibunrui, sep, d.kubun, sep);
    out.line(static_cast<int>(d.sankouzufilenamelist.size()));
    for (int i = 0; i < d.sankouzufilenamelist.size(); ++i) {
        out.line(d.sankouzufilenamelist[i]);
        out.line(d.sankouzunihongofilenamelist.value(i));
        out.line(d.sankouzutitlelist.value(i));
    }
    out.line(static_cast<int>(d.othersmemolist.size()));
    out.lines(d.othersmemolist);
}

// Brings the records a few places ahead towards the cache while one is written, as each record
// and each of its values lie apart on the heap: the record four places ahead, its values two.
void prefetchAhead(const PhotoArray& photos, int n) {
    if (const tsdata* far = photos.sdata(n + 4)) {
        const char* const from = reinterpret_cast<const char*>(far);
        for (const char* at = from; at < reinterpret_cast<const char*>(&far->a); at += 64) __builtin_prefetch(at);
    }
    if (const tsdata* near = photos.sdata(n + 2)) {
        for (const QString* v : {&near->filename, &near->nihongofilename, &near->title, &near->satueikasyo,
                                 &near->kanriti, &near->daibunrui, &near->kubun})
            __builtin_prefetch(v->constData());
        __builtin_prefetch(near->othersmemolist.constData());
    }
}

void writePhoto(LedgerText& out, int n, const LedgerState& st, const LedgerServices& svc, FileStatCache& stats) {
    prefetchAhead(st.photos, n);
    const tsdata* d = st.photos.sdata(n);
    if (!d) plat::fail(QStringLiteral("error #10848 写真データ%1がありません。").arg(n));
    writeRecord(out, n, *d, st, svc, stats);
}

// Room for the lines after the photo records.
qsizetype closingReserve(const LedgerState& st) {
    qsizetype listed = 0;
    for (const TreeNode* node : st.tree.preorder())
        if (node->data) listed += node->data->alist.size();
    return 65536 + listed * 128;
}

// The lines after the photo records: folders of the last imports, album list and the tree,
// written into `out`.
Piece closingPiece(const LedgerState& st, LedgerText& out) {
    out.line(ledgermarker::source);
    out.line(st.sourcecurrentfilename[0]);
    out.line(st.sourcecurrentfilename[1]);
    out.line(ledgermarker::albumlist);
    out.line();

    const AlbumTree& tree = st.tree;
    const auto& nodes = tree.preorder();
    for (const TreeNode* node : nodes) {
        const QString problem = nodeTextProblem(node->text, false);
        if (!problem.isEmpty())
            plat::fail(QStringLiteral("成果元帳に保存できないフォルダ名があります（%1）。\r").arg(node->text) + problem);
        if (node->data)
            for (const QString& f : node->data->alist)  // only a line break makes a photo name unstorable
                if (plat::holdsAnyOf(f, u'\r', u'\n', u'\r', u'\n')) requireStorable(QStringLiteral("フォルダの写真"), f);
    }
    out.line(ledgermarker::treetext);
    out.lines(tree.treeText());
    out.line(ledgermarker::treedata);
    out.line(static_cast<int>(nodes.size()));
    QString expansion;
    expansion.reserve(static_cast<int>(nodes.size()));
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        expansion += tree.effectiveExpanded(i) ? QLatin1Char('1') : QLatin1Char('0');
        const TreeNode* node = nodes[i];
        if (!node->data) {
            out.line(0);
            continue;
        }
        out.line(static_cast<int>(node->data->alist.size()));
        out.lines(node->data->alist);
    }
    out.line(expansion);
    const int sel = tree.selected ? tree.absoluteIndex(tree.selected) : -1;
    out.line(sel < 0 ? 0 : sel);
    out.line(tree.kousyulevel);
    return out.take();
}

// A piece of the ledger, handed on in order.
using PutPiece = std::function<void(Piece&&)>;

// Writes the lines before the photo records (made by `head`, on this thread), the records and
// the closing lines, handing the pieces to `put` in order. From ledgerWriteInPartsFrom photos on,
// batches of records and the closing lines are written (and converted) on pool threads, each
// worker asking its own file checks of one shared folder listing, while this thread makes the
// head and hands the finished pieces on. A worker stops at a record it cannot write without a
// word to the user (a refusal, or a network folder to connect); this thread writes that record
// and the rest of its batch in order, so questions and refusals come as they would one record
// after another, and before any refusal of the closing lines.
void writeBody(const LedgerState& st, const LedgerServices& svc, bool convert, const std::function<Piece()>& head,
               const PutPiece& put) {
    // The photo folders' listings, kept from one save to the next.
    static FolderListings listings;
    const int count = st.photos.sdatasuu;
    std::optional<FileStatCache> inOrderStats;
    const auto inOrder = [&](int from, int to) {
        if (!inOrderStats) inOrderStats.emplace(listings);
        LedgerText out(qsizetype(to - from + 1) * kRecordReserve, convert);
        for (int n = from; n <= to; ++n) writePhoto(out, n, st, svc, *inOrderStats);
        put(out.take());
    };
    // Workers take the batches in order as they come free, so the first ones are ready early
    // and the file is written while the later ones are being made.
    const int workers = count >= ledgerWriteInPartsFrom ? std::max(plat::partsFor(count, 256) - 1, 1) : 0;
    if (workers == 0) {
        put(head());
        if (count > 0) inOrder(1, count);
        LedgerText closing(closingReserve(st), convert);
        put(closingPiece(st, closing));
        return;
    }
    const int batches = std::clamp(count / 64, workers, workers * 4);

    struct Batch {
        int first = 0, last = 0;
        int left = 0;  // first record the worker did not write
        std::optional<LedgerText> out;
        Piece done;
        std::atomic<bool> ready{false};
    };
    std::vector<Batch> batch(static_cast<size_t>(batches));
    for (int k = 0; k < batches; ++k) {
        Batch& b = batch[size_t(k)];
        b.first = int(qint64(count) * k / batches) + 1;
        b.last = int(qint64(count) * (k + 1) / batches);
        b.left = b.last + 1;
        // Made here, so the buffers come from this thread's heap, where the last save's were
        // freed, instead of fresh pages of each worker's.
        b.out.emplace(qsizetype(b.last - b.first + 1) * kRecordReserve, convert);
    }
    std::atomic<int> nextBatch{0};
    const auto writeBatches = [&](FileStatCache& shared) {
        bool stop = false;
        LedgerServices quiet;
        quiet.isBlankPicture = svc.isBlankPicture;
        if (svc.connectNetworkFolder) quiet.connectNetworkFolder = [&stop](const QString&) { return stop = true, false; };
        FileStatCache own(shared);
        for (int k; (k = nextBatch.fetch_add(1, std::memory_order_relaxed)) < batches;) {
            Batch& b = batch[size_t(k)];
            LedgerText& out = *b.out;
            for (int n = b.first; n <= b.last; ++n) {
                const LedgerText::Mark mark = out.mark();
                try {
                    writePhoto(out, n, st, quiet, own);
                } catch (...) {
                    stop = true;
                }
                if (stop) {
                    out.rollback(mark);
                    b.left = n;
                    stop = false;
                    break;
                }
            }
            b.done = out.take();
            b.ready.store(true, std::memory_order_release);
            b.ready.notify_one();
        }
    };

    st.tree.preorder();  // built here, so the workers only read the tree
    auto shared = std::make_shared<FileStatCache>(listings);
    LedgerText closingText(closingReserve(st), convert);
    Piece closing;
    std::exception_ptr closingError, error;
    std::atomic<bool> closed{false};
    plat::runParts(workers + 2, [&](int part) {
        if (part == 1) {
            try {
                closing = closingPiece(st, closingText);
            } catch (...) {
                closingError = std::current_exception();
            }
            closed.store(true, std::memory_order_release);
            closed.notify_one();
        } else if (part > 1) {
            writeBatches(*shared);
        } else {
            try {
                put(head());
                for (Batch& b : batch) {
                    b.ready.wait(false, std::memory_order_acquire);
                    if (b.done.lines > 0) put(std::move(b.done));
                    if (b.left <= b.last) inOrder(b.left, b.last);
                }
                closed.wait(false, std::memory_order_acquire);
                if (closingError) std::rethrow_exception(closingError);
                put(std::move(closing));
            } catch (...) {
                error = std::current_exception();
            }
        }
    });
    // The listing is freed on a pool thread while the file is finished here.
    QThreadPool::globalInstance()->start([cache = std::move(shared)] {});
    if (error) std::rethrow_exception(error);
}

// The lines before the photo records, through their count.
Piece headPiece(LedgerState& st, const LedgerServices& svc, bool convert) {
    if (!st.delivery) plat::fail(QStringLiteral("電子納品データがありません。"));
    for (const auto& [what, value] : {std::pair{QStringLiteral("納品先フォルダ"), st.deliveryfolder},
                                      std::pair{QStringLiteral("テンプレートツリー"), st.currentmototreefile},
                                      std::pair{QStringLiteral("バージョン"), st.versionLabel},
                                      std::pair{QStringLiteral("工種ツリー"), st.kousyutreefilename}})
        requireStorable(what, value, {kLedgerListSep});
    for (const QString& v : st.yomikae_oldlist + st.yomikae_newlist) requireStorable(QStringLiteral("写真保存場所読み替え"), v);
    for (const QString& v : {st.exefolder, st.workfolder, st.torikomifilesfolder, st.mototyoufolder, st.seikafolder,
                             st.koujisyasintyoufolder, st.sourcecurrentfilename[0], st.sourcecurrentfilename[1]})
        requireStorable(QStringLiteral("フォルダ"), v);

    LedgerText out(65536, convert);
    const QString flags = st.syasinjidouflags.leftJustified(8, QLatin1Char('0'), true);
    out.line(ledgermarker::header, st.versionLabel, kLedgerListSep, flags, kLedgerListSep, st.deliveryfolder,
             kLedgerListSep, std::clamp(st.mototreekind, 0, 3), kLedgerListSep, st.currentmototreefile, kLedgerListSep,
             boolText(st.tree.flagsinhousiki), kLedgerListSep);
    out.line(st.exefolder);

    out.line(ledgermarker::yomikae);
    out.line(static_cast<int>(st.yomikae_oldlist.size()));
    for (int i = 0; i < st.yomikae_oldlist.size(); ++i) {
        out.line(st.yomikae_oldlist[i]);
        out.line(st.yomikae_newlist.value(i));
    }

    out.line(ledgermarker::datafolder);
    out.lines({st.workfolder, QString(), st.torikomifilesfolder, st.mototyoufolder, st.seikafolder,
               st.koujisyasintyoufolder});
    out.line(boolText(st.photomodeflag));
    out.line(st.worktype);

    QStringList sections;
    st.delivery->writeSections(st.worktype, sections, svc);
    out.lines(sections);

    out.line(ledgermarker::album);
    for (int k = 0; k < 13; ++k) out.line();
    for (int k = 0; k < 5; ++k) out.line(QStringLiteral("予備"));
    out.line(wide5(st.gamenstyleno));

    st.kousyutreeexpand.clear();
    if (svc.classificationExpand) {
        QString expand;
        if (svc.classificationExpand(expand)) st.kousyutreeexpand = expand;
    }
    out.line(ledgermarker::photoxml, kLedgerListSep, st.kousyutreefilename, kLedgerListSep, st.tatemonosaigekai,
             kLedgerListSep, st.tatemonosaijyoukai, kLedgerListSep, st.kousyutreeexpand, kLedgerListSep, kLedgerListSep);

    out.line(wide5(st.photos.sdatasuu));
    return out.take();
}

// Writes the whole ledger for the current state, handing its pieces to `put` in order.
void writeLedger(LedgerState& st, const LedgerServices& svc, bool convert, const PutPiece& put) {
    writeBody(st, svc, convert, [&] { return headPiece(st, svc, convert); }, put);
}

QString joined(const std::vector<QString>& texts) {
    qsizetype size = 0;
    for (const QString& t : texts) size += t.size();
    QString text;
    text.reserve(size);
    for (const QString& t : texts) text += t;
    return text;
}
// The lines of a ledger text.
QStringList splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1StringView("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The refusal of a ledger holding a character CP932 lacks at `line`: the photo and field, or
// the folder, holding it, and the character.
QString unconvertibleValue(const LedgerState& st, int line, const QString& badLine) {
    const QString head = QStringLiteral("成果元帳に保存できない文字があります（%1行目）。\r").arg(line);
    const auto named = [&head](const QString& where, const QString& field, const QString& value) -> QString {
        const QString c = plat::firstWithoutCp932Form(value);
        if (c.isEmpty()) return {};
        return head + where + plat::unheldMessage(field, plat::firstUnheld(c, {plat::Kept::ledger}));
    };
    for (const auto& [what, value] : {std::pair{QStringLiteral("納品先フォルダ"), st.deliveryfolder},
                                      std::pair{QStringLiteral("テンプレートツリー"), st.currentmototreefile},
                                      std::pair{QStringLiteral("工種ツリー"), st.kousyutreefilename}})
        if (QString m = named(QString(), what, value); !m.isEmpty()) return m;
    for (const QString& v : st.yomikae_oldlist + st.yomikae_newlist)
        if (QString m = named(QString(), QStringLiteral("写真保存場所読み替え"), v); !m.isEmpty()) return m;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata* d = st.photos.sdata(n);
        if (!d) continue;
        const QString where = QStringLiteral("写真%1（%2ページ）の").arg(n).arg(PhotoArray::pageOf(n));
        const std::pair<RecordValue, const QString*> fields[] = {
            {RecordValue::filename, &d->filename}, {RecordValue::nihongofilename, &d->nihongofilename},
            {RecordValue::title, &d->title},       {RecordValue::satueikasyo, &d->satueikasyo},
            {RecordValue::kanriti, &d->kanriti},   {RecordValue::daibunrui, &d->daibunrui},
            {RecordValue::kubun, &d->kubun}};
        for (const auto& [v, text] : fields)
            if (QString m = named(where, recordValueLabel(v), *text); !m.isEmpty()) return m;
        const std::pair<RecordValue, const QStringList*> lists[] = {
            {RecordValue::sankouzuFile, &d->sankouzufilenamelist},
            {RecordValue::sankouzuNihongo, &d->sankouzunihongofilenamelist},
            {RecordValue::sankouzuTitle, &d->sankouzutitlelist},
            {RecordValue::othersmemo, &d->othersmemolist}};
        for (const auto& [v, l] : lists)
            for (const QString& text : *l)
                if (QString m = named(where, recordValueLabel(v), text); !m.isEmpty()) return m;
    }
    for (const TreeNode* node : st.tree.preorder()) {
        if (QString m = named(QString(), recordValueLabel(RecordValue::folder), node->text); !m.isEmpty())
            return m + QStringLiteral("\r") + node->text;
        if (node->data)
            for (const QString& f : node->data->alist)
                if (QString m = named(QStringLiteral("フォルダ「%1」の").arg(node->text), recordValueLabel(RecordValue::filename), f);
                    !m.isEmpty())
                    return m;
    }
    const QString c = plat::firstWithoutCp932Form(badLine);
    return head + QStringLiteral("文字%1 は Shift_JIS（CP932）にない文字のため保存できません。\r").arg(plat::characterForMessage(c)) +
           plat::valueForMessage(badLine);
}

}  // namespace

QStringList ledgerLines(LedgerState& st, const LedgerServices& svc) {
    std::vector<QString> texts;
    writeLedger(st, svc, false, [&texts](Piece&& p) { texts.push_back(std::move(p.text)); });
    return splitLines(joined(texts));
}

void mototyousavee(LedgerState& st, const QString& file, bool backup, const LedgerServices& svc) {
    plat::guarded(10847, [&] {
        if (svc.saveCurrentPage) svc.saveCurrentPage(0);
        // The bytes go to the temporary file as the pieces come; it replaces the ledger only
        // once everything was written and every character had its form.
        plat::AtomicFileWriter out(file);
        int lines = 0, bad = -1;
        QString badLine;
        writeLedger(st, svc, true, [&](Piece&& p) {
            if (bad < 0 && p.firstBad >= 0) {
                bad = lines + p.firstBad;
                badLine = std::move(p.badLine);
            }
            lines += p.lines;
            out.write(p.bytes);
        });
        if (bad >= 0) plat::fail(unconvertibleValue(st, bad + 1, badLine));
        if (!out.commit())
            plat::fail(QStringLiteral("成果元帳ファイルを保存できませんでした。前の成果元帳ファイルはそのまま残っています。\r") +
                       file + QStringLiteral("\r") + out.errorString());
        if (!backup) {
            st.mototyoufilename = file;
            if (svc.afterSave) svc.afterSave(file);
        }
    });
}

}  // namespace t4
