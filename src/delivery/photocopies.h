// The copy pipeline of PHOTO.XML: each photo delivered as it is is opened once in its turn (its
// kind and shooting date read from that handle) and copied from it on a few threads of their
// own, while messages keep the order of the photos.
#pragma once

#include "delivery/deliveryfiles.h"
#include "delivery/deliveryservices.h"
#include "delivery/photoxml.h"
#include "ledger/shootingdate.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace t4 {

// What a file holds, by its first bytes (names may say otherwise).
enum class timagekind { jpeg, tiff, other };
// By the first bytes of a file.
timagekind head_kind(QByteArrayView head);
timagekind image_kind(const tsource_file& file);
timagekind image_kind(const QString& path);

// A photo delivered as it is: opened and checked in its turn, copied on a copy thread, which
// hands its result over by setting copied.
struct tphoto_io {
    int record = -1;  // index of its record
    QString source;
    std::optional<tsource_file> file;
    timagekind kind = timagekind::other;
    QDateTime shot;
    std::optional<qint64> shotMs;  // shot as the copy sets it
    QString target;
    bool timeSet = false;
    std::exception_ptr error;
    std::atomic<bool> copied{false};
};

// Threads for the copies: `asked` when 0 or more, otherwise by the machine: none below three
// cores, else one per core beside the caller, three at most.
int photo_copy_threads(int asked);

// Threads that copy photos in the order they are handed over. The hand-overs and the waits are
// counted so that a thread is woken only when it has something to do: a copy thread when a
// photo comes while it sleeps, the caller when what it waits for is done.
class tphoto_copiers {
public:
    explicit tphoto_copiers(int threads);
    // Photos not started yet are dropped; running copies finish first.
    ~tphoto_copiers();
    tphoto_copiers(const tphoto_copiers&) = delete;
    tphoto_copiers& operator=(const tphoto_copiers&) = delete;

    int threads() const { return int(threads_.size()); }
    // Copies the photo on a thread (at once, without threads); copied is set once it is done.
    void post(tphoto_io* photo);
    // Waits until the photo is copied.
    void wait_for(tphoto_io* photo);
    // Waits until at most n photos are handed over and not yet copied.
    void wait_below(int n);
    // Photos handed over and not yet copied.
    int unfinished() const { return unfinished_.load(std::memory_order_acquire); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<tphoto_io*> queue_;
    int sleeping_ = 0;               // copy threads waiting for a photo
    tphoto_io* awaited_ = nullptr;   // what the caller waits for: this photo,
    int awaitedBelow_ = -1;          // or this many unfinished photos at most
    std::atomic<int> unfinished_{0};
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

class tphoto_copy_pipeline {
public:
    // With `reduce` no photo goes through the threads (each is reduced on the calling thread).
    // `files`, when given, holds each record's photo file as already found.
    tphoto_copy_pipeline(const std::vector<tphotoxml_record>& records, const std::vector<QString>* files, bool reduce,
                         int threads, const tdeliveryservices& svc);
    tphoto_copy_pipeline(const tphoto_copy_pipeline&) = delete;
    tphoto_copy_pipeline& operator=(const tphoto_copy_pipeline&) = delete;

    // The photo file of record i (looked up unless given); empty when it was not found.
    QString source(int i) const;
    // Record i's photo at source opened, its kind and date read; null when it does not go
    // through the threads.
    tphoto_io* open(int i, const QString& source);
    // Record i's photo leaves the pipeline (it is converted instead). What waits is said first.
    void drop(int i);
    // Copies an opened photo to its target; its notice or failure comes in its turn.
    void copy(tphoto_io* photo, const QString& target);

    // Says f now, or after the copies and messages that wait before it.
    void say(std::function<void()> f);
    // Emits what waits, up to the first copy still running, or all of it.
    void catch_up(bool all);
    // The record whose copy failed, -1 while none has.
    int failed() const { return failed_; }
    // t as milliseconds since the epoch; none when t is not valid.
    std::optional<qint64> epoch_ms(const QDateTime& t);

private:
    struct tevent {
        tphoto_io* copy = nullptr;
        std::function<void()> say;
    };
    const std::vector<tphotoxml_record>& records_;
    const std::vector<QString>* files_;
    const tdeliveryservices& svc_;
    const bool reduce_;
    std::vector<std::unique_ptr<tphoto_io>> io_;
    const int window_;     // open photos handed over at most
    tphoto_copiers pool_;  // after io_: its copies end before the photos go
    std::deque<tevent> pending_;
    int failed_ = -1;
    // Local times already converted, by day and time: a conversion reads the zone each time.
    using tlocal_key = std::tuple<qint64, int, bool>;
    std::map<tlocal_key, qint64> localMs_;
    tshooting_day_cache days_;  // the photos are opened on the thread that made the pipeline
};

}  // namespace t4
