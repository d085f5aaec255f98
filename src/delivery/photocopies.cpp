/*
 * Copies photos on a few threads while the caller walks through the records in order. The
 * pipeline's open reads a photo's head and shooting date on the calling thread, copy hands it to
 * the pool, and catch_up settles the finished copies in the order they were handed over, so
 * notices and errors keep that order. From post until copied is set, a photo's data belong to the
 * copying side. The caller has to end with a full catch_up, since the pool's destructor drops
 * copies not yet started.
 */
#include "delivery/photocopies.h"

#include <QThread>

#include <algorithm>

namespace t4 {

timagekind head_kind(QByteArrayView head) {
    if (head.startsWith("\xFF\xD8\xFF")) return timagekind::jpeg;
    // The length is given because both marks contain a zero byte, at which a view made from the
    // bare literal would end.
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4))) return timagekind::tiff;
    return timagekind::other;
}

timagekind image_kind(const tsource_file& file) { return head_kind(file.head(4)); }

timagekind image_kind(const QString& path) { return image_kind(tsource_file(path)); }

int photo_copy_threads(int asked) {
    if (asked >= 0) return asked;
    // A lone copy thread saves no time (the copies are the longer part, and one thread does them
    // one after another as the caller would) and costs CPU in hand-overs: the caller copies then.
    const int spare = std::min(QThread::idealThreadCount() - 1, 3);
    // An ideal count of 8 gives 3 threads, 3 gives 2, and 2 or less gives none.
    return spare >= 2 ? spare : 0;
}

namespace {

constexpr int kHeadBytes = 4096;

void open_photo(tphoto_io& p, const tdeliveryservices& svc) {
    try {
        p.file.emplace(p.source);
        // One read gives the kind and, in most photos, the EXIF block.
        const QByteArray head = p.file->head(kHeadBytes);
        p.kind = head_kind(head);
        if (p.kind == timagekind::jpeg) {
            if (svc.shooting_date_fd) p.shot = svc.shooting_date_fd(p.source, p.file->handle(), head);
            else if (svc.shooting_date) p.shot = svc.shooting_date(p.source);
        }
    } catch (...) {
        // Kept with the photo and thrown by the pipeline's copy, when the photo's turn comes.
        p.error = std::current_exception();
    }
}

void copy_photo(tphoto_io& p) {
    try {
        p.timeSet = p.file->copy_to(p.target, p.shotMs);
    } catch (...) {
        p.error = std::current_exception();
    }
    // Closes the source after success and failure alike, so finished photos hold no open files.
    p.file.reset();
}

}  // namespace

tphoto_copiers::tphoto_copiers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

tphoto_copiers::~tphoto_copiers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

// Only the pointer is queued, so the photo must stay in place until copied is set. Without threads
// the copy is done before the return.
void tphoto_copiers::post(tphoto_io* photo) {
    if (threads_.empty()) {
        copy_photo(*photo);
        photo->copied.store(true, std::memory_order_release);
        return;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(photo);
        unfinished_.fetch_add(1, std::memory_order_relaxed);
        // sleeping_ changes under the same mutex, so no wake-up is lost; a busy thread looks at
        // the queue again before it sleeps.
        wake = sleeping_ > 0;
    }
    if (wake) work_.notify_one();
}

void tphoto_copiers::wait_for(tphoto_io* photo) {
    // Pairs with the release store that sets the flag, which makes the copy's timeSet and error
    // readable here.
    if (photo->copied.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // There is one slot for the awaited photo, so only one thread at a time may wait.
    awaited_ = photo;
    done_.wait(lock, [photo] { return photo->copied.load(std::memory_order_relaxed); });
    awaited_ = nullptr;
}

void tphoto_copiers::wait_below(int n) {
    if (unfinished() <= n) return;
    std::unique_lock<std::mutex> lock(mutex_);
    awaitedBelow_ = n;
    done_.wait(lock, [this, n] { return unfinished_.load(std::memory_order_relaxed) <= n; });
    awaitedBelow_ = -1;
}

void tphoto_copiers::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!stopping_ && queue_.empty()) {
            ++sleeping_;
            work_.wait(lock);
            --sleeping_;
        }
        if (stopping_) return;
        tphoto_io* photo = queue_.front();
        queue_.pop_front();
        lock.unlock();
        copy_photo(*photo);
        lock.lock();
        photo->copied.store(true, std::memory_order_release);
        const int left = unfinished_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        // The caller is woken only for what it waits for, not at every copy.
        if (awaited_ == photo || (awaitedBelow_ >= 0 && left <= awaitedBelow_)) done_.notify_all();
    }
}

// The window is 64 photos per thread: with 3 threads, copy pauses at 192 unfinished photos until
// 96 are left. When photos are reduced the pool gets no threads, and open returns null.
tphoto_copy_pipeline::tphoto_copy_pipeline(const std::vector<tphotoxml_record>& records, const std::vector<QString>* files,
                                           bool reduce, int threads, const tdeliveryservices& svc)
    : records_(records),
      files_(files),
      svc_(svc),
      reduce_(reduce),
      io_(records.size()),
      window_(64 * std::max(threads, 1)),
      pool_(reduce ? 0 : threads) {}

QString tphoto_copy_pipeline::source(int i) const {
    return files_ ? (*files_)[size_t(i)] : svc_.resolved(records_[size_t(i)].filename);
}

tphoto_io* tphoto_copy_pipeline::open(int i, const QString& source) {
    if (reduce_) return nullptr;
    io_[size_t(i)] = std::make_unique<tphoto_io>();
    tphoto_io* p = io_[size_t(i)].get();
    p->record = i;
    p->source = source;
    open_photo(*p, svc_);
    // Converted on the calling thread, so the table of known times needs no lock.
    p->shotMs = epoch_ms(p->shot);
    return p;
}

std::optional<qint64> tphoto_copy_pipeline::epoch_ms(const QDateTime& t) {
    if (!t.isValid()) return std::nullopt;
    if (t.timeSpec() != Qt::LocalTime) return t.toMSecsSinceEpoch();
    // The daylight flag tells apart the two readings of a local time that comes twice.
    const tlocal_key key{t.date().toJulianDay(), t.time().msecsSinceStartOfDay(), t.isDaylightTime()};
    const auto found = localMs_.find(key);
    if (found != localMs_.end()) return found->second;
    const qint64 ms = t.toMSecsSinceEpoch();
    localMs_.emplace(key, ms);
    return ms;
}

void tphoto_copy_pipeline::drop(int i) {
    // A copy thread may still be using this entry, so everything pending is finished before it is
    // freed.
    catch_up(true);
    io_[size_t(i)].reset();
}

void tphoto_copy_pipeline::copy(tphoto_io* photo, const QString& target) {
    if (photo->error) {
        // Earlier copies are settled first, so an earlier failure is the one that is thrown.
        catch_up(true);
        failed_ = photo->record;
        std::rethrow_exception(photo->error);
    }
    photo->target = target;
    // Each waiting copy holds its photo open: half the window is copied before more are handed over.
    if (pool_.unfinished() >= window_) pool_.wait_below(window_ / 2);
    pool_.post(photo);
    pending_.push_back({photo, {}});
}

// Waits behind the pending copies, so that a message does not overtake the notices of earlier
// photos.
void tphoto_copy_pipeline::say(std::function<void()> f) {
    if (pending_.empty()) f();
    else pending_.push_back({nullptr, std::move(f)});
}

void tphoto_copy_pipeline::catch_up(bool all) {
    while (!pending_.empty()) {
        if (tphoto_io* p = pending_.front().copy) {
            if (!p->copied.load(std::memory_order_acquire)) {
                // Without all, the first unfinished copy ends the pass, even if later ones are
                // done, to keep the order.
                if (!all) return;
                pool_.wait_for(p);
            }
            // Removed before a throw, so that a later call does not meet the same failure again.
            pending_.pop_front();
            if (p->error) {
                failed_ = p->record;
                std::rethrow_exception(p->error);
            }
            if (!p->timeSet) svc_.tell(QStringLiteral("error #8439-2"));
        } else {
            const std::function<void()> f = std::move(pending_.front().say);
            pending_.pop_front();
            f();
        }
    }
}

}  // namespace t4
