#include "delivery/photocopies.h"

#include <QThread>

#include <algorithm>

namespace t4 {

timagekind image_kind(const tsource_file& file) {
    const QByteArray head = file.head(4);
    if (head.startsWith("\xFF\xD8\xFF")) return timagekind::jpeg;
    if (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) return timagekind::tiff;
    return timagekind::other;
}

timagekind image_kind(const QString& path) { return image_kind(tsource_file(path)); }

int photo_copy_threads(int asked) {
    if (asked >= 0) return asked;
    return std::clamp(QThread::idealThreadCount() - 1, 0, 3);
}

namespace {

void open_photo(tphoto_io& p, const tdeliveryservices& svc) {
    try {
        p.file.emplace(p.source);
        p.kind = image_kind(*p.file);
        if (p.kind == timagekind::jpeg) {
            if (svc.shooting_date_fd) p.shot = svc.shooting_date_fd(p.source, p.file->handle());
            else if (svc.shooting_date) p.shot = svc.shooting_date(p.source);
        }
    } catch (...) {
        p.error = std::current_exception();
    }
}

void copy_photo(tphoto_io& p) {
    try {
        p.timeSet = p.file->copy_to(p.target, p.shot);
    } catch (...) {
        p.error = std::current_exception();
    }
    p.file.reset();
}

}  // namespace

tphoto_copy_pipeline::tphoto_copy_pipeline(const std::vector<tphotoxml_record>& records, bool reduce, int threads,
                                           const tdeliveryservices& svc)
    : records_(records),
      svc_(svc),
      reduce_(reduce),
      total_(int(records.size())),
      sources_(records.size()),
      io_(records.size()),
      window_(16 * threads),
      pool_(threads) {}

void tphoto_copy_pipeline::look_ahead_of(int i) {
    const int upto = i + window_;
    for (; ahead_ < total_ && ahead_ <= upto; ++ahead_) {
        const tphotoxml_record& r = records_[size_t(ahead_)];
        if (!photo_chosen(r, svc_)) continue;
        const QString source = svc_.resolve_file(r.filename);
        sources_[size_t(ahead_)] = source;
        if (source.isEmpty() || reduce_) continue;
        io_[size_t(ahead_)] = std::make_unique<tphoto_io>();
        tphoto_io* p = io_[size_t(ahead_)].get();
        p->source = source;
        pool_.post([p, this] {
            open_photo(*p, svc_);
            pool_.mark([p] { p->stage = 1; });
        });
    }
}

tphoto_io* tphoto_copy_pipeline::opened(int i) {
    tphoto_io* photo = io_[size_t(i)].get();
    if (photo) pool_.wait_until([photo] { return photo->stage >= 1; });
    return photo;
}

void tphoto_copy_pipeline::drop(int i) {
    catch_up(true);
    io_[size_t(i)].reset();
}

void tphoto_copy_pipeline::copy(tphoto_io* photo, const QString& target) {
    if (photo->error) {
        catch_up(true);
        std::rethrow_exception(photo->error);
    }
    photo->target = target;
    pool_.post([photo, this] {
        copy_photo(*photo);
        pool_.mark([photo] { photo->stage = 2; });
    });
    pending_.push_back({photo, {}});
}

void tphoto_copy_pipeline::say(std::function<void()> f) {
    if (pending_.empty()) f();
    else pending_.push_back({nullptr, std::move(f)});
}

void tphoto_copy_pipeline::catch_up(bool all) {
    while (!pending_.empty()) {
        if (tphoto_io* p = pending_.front().copy) {
            if (p->stage < 2) {
                if (!all) return;
                pool_.wait_until([p] { return p->stage >= 2; });
            }
            pending_.pop_front();
            if (p->error) std::rethrow_exception(p->error);
            if (!p->timeSet) svc_.tell(QStringLiteral("error #8439-2"));
        } else {
            const std::function<void()> f = std::move(pending_.front().say);
            pending_.pop_front();
            f();
        }
    }
}

}  // namespace t4
