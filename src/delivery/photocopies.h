// The copy pipeline of PHOTO.XML: photos delivered as they are are opened ahead of their turn on
// a few threads of their own and copied once placed, while messages keep the order of the photos.
#pragma once

#include "delivery/deliveryfiles.h"
#include "delivery/deliveryservices.h"
#include "delivery/jobthreads.h"
#include "delivery/photoxml.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace t4 {

// What a file holds, by its first bytes (names may say otherwise).
enum class timagekind { jpeg, tiff, other };
timagekind image_kind(const tsource_file& file);
timagekind image_kind(const QString& path);

// A photo delivered as it is, opened, checked and copied on a copy thread. The thread hands its
// results over by raising stage (1 opened, 2 copied).
struct tphoto_io {
    QString source;
    std::optional<tsource_file> file;
    timagekind kind = timagekind::other;
    QDateTime shot;
    QString target;
    bool timeSet = false;
    std::exception_ptr error;
    std::atomic<int> stage{0};
};

// Threads for the copies: `asked` when 0 or more, otherwise a number by the machine.
int photo_copy_threads(int asked);

class tphoto_copy_pipeline {
public:
    // With `reduce` no photo goes through the threads (each is reduced on the calling thread).
    tphoto_copy_pipeline(const std::vector<tphotoxml_record>& records, bool reduce, int threads,
                         const tdeliveryservices& svc);
    tphoto_copy_pipeline(const tphoto_copy_pipeline&) = delete;
    tphoto_copy_pipeline& operator=(const tphoto_copy_pipeline&) = delete;

    // Looks up the photo files of the records up to photo i's window and opens them ahead.
    void look_ahead_of(int i);
    // The photo file of record i, once looked up; empty when it was not found.
    QString source(int i) const { return sources_[size_t(i)]; }
    // Record i's photo opened on the threads, waited for; null when it does not go through them.
    tphoto_io* opened(int i);
    // Record i's photo leaves the pipeline (it is converted instead). What waits is said first.
    void drop(int i);
    // Copies an opened photo to its target; its notice or failure comes in its turn.
    void copy(tphoto_io* photo, const QString& target);

    // Says f now, or after the copies and messages that wait before it.
    void say(std::function<void()> f);
    // Emits what waits, up to the first copy still running, or all of it.
    void catch_up(bool all);

private:
    struct tevent {
        tphoto_io* copy = nullptr;
        std::function<void()> say;
    };
    const std::vector<tphotoxml_record>& records_;
    const tdeliveryservices& svc_;
    const bool reduce_;
    const int total_;
    std::vector<QString> sources_;
    std::vector<std::unique_ptr<tphoto_io>> io_;
    const int window_;  // photos opened ahead
    int ahead_ = 0;     // records looked up so far
    tjobthreads pool_;  // after io_: its jobs end before the photos go
    std::deque<tevent> pending_;
};

}  // namespace t4
