#include "delivery/photoxml.h"

#include "delivery/deliveryfiles.h"
#include "delivery/photocopies.h"
#include "delivery/photoxmlbody.h"
#include "platform/atomicfile.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace t4 {

namespace {

const QString kSlash = QStringLiteral("/");
const QString kNoPhotoMessage =
    QStringLiteral("PHOTO.XMLを作成するよう指示されましたが、写真が一枚も貼り付けてない\rのでこの操作は無効です。");

// The line of the final message for a photo or drawing left out: a path where something other
// than a file stands (a folder, a named pipe, a link to nothing) says what stands there.
QString not_found_line(const QString& what, const QString& stored) {
    bool exists = false;
    const QString why = plat::notRegularFileReason(stored, &exists);
    if (exists && !why.isEmpty()) return QStringLiteral("%1を読み込めません（%2）: %3").arg(what, why, stored);
    return QStringLiteral("%1が見つかりません: %2").arg(what, stored);
}

void make_PHOTO_folders(const QString& diskfolder) {
    make_folder(diskfolder + QStringLiteral("/PHOTO"));
    make_folder(diskfolder + QStringLiteral("/PHOTO/PIC"));
    make_folder(diskfolder + QStringLiteral("/PHOTO/DRA"));
}

// prefix, n in at least seven digits (zeros before), ext; written in place.
QString serial_name(QChar prefix, int n, const QString& ext) {
    char16_t digits[12];  // from the last
    qsizetype count = 0;
    for (unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);; v /= 10) {
        digits[count++] = char16_t(u'0' + v % 10);
        if (v < 10) break;
    }
    if (n < 0) digits[count++] = u'-';
    QString name(1 + std::max<qsizetype>(7, count) + ext.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(name.data());
    *o++ = prefix.unicode();
    for (qsizetype i = count; i < 7; ++i) *o++ = u'0';
    while (count > 0) *o++ = digits[--count];
    const auto* e = reinterpret_cast<const char16_t*>(ext.constData());
    std::copy(e, e + ext.size(), o);
    return name;
}

// Writes the image as a JPEG of the highest quality, upright as it is shown (EXIF orientation
// applied to the pixels). Raises when it cannot.
void convert_to_jpeg(const QString& source, const QString& target) {
    QImageReader reader(plat::regularFileOnly(source));
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        plat::fail(QStringLiteral("画像ファイル %1 が読めません（%2）").arg(source, reader.errorString()));
    if (img.hasAlphaChannel()) {
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        img = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(img))
        plat::fail(QStringLiteral("ファイル %1 が作成できません（%2）").arg(target, writer.errorString()));
    QString error;
    if (!plat::writeFileAtomic(target, bytes, &error))
        plat::fail(QStringLiteral("ファイル %1 が作成できません\r").arg(target) + error);
}

// Private scratch folder for reduced and converted pictures, beside the Disk folders; made when
// the first such picture needs it.
class tphoto_scratch {
public:
    explicit tphoto_scratch(const QString& hozonbasyo) : path_(hozonbasyo + QStringLiteral("/.photo-scratch")) {}
    QString reduced_photo() { return file(QStringLiteral("aaaa.jpg")); }
    QString converted_photo() { return file(QStringLiteral("photo.jpg")); }
    QString next_drawing() { return file(QStringLiteral("drawing%1.jpg").arg(++drawings_)); }
    void remove() const {
        if (made_) QDir(path_).removeRecursively();
    }

private:
    QString file(const QString& name) {
        if (!made_) {
            make_folder(path_);
            made_ = true;
        }
        return path_ + QLatin1Char('/') + name;
    }

    QString path_;
    int drawings_ = 0;
    bool made_ = false;
};

// The progress of the photo loop: the caption at 0 %, then each record's share.
class tphotoxml_progress {
public:
    tphotoxml_progress(const tdeliveryservices& svc, int total) : svc_(svc), total_(total) {}
    bool shown() const { return bool(svc_.progress); }
    void start() const {
        if (svc_.progress) svc_.progress(caption(), 0);
    }
    void record_done(int i) const {
        svc_.progress(caption(), int(std::lround(100.0 * (i + 1) / std::max(1, total_))));
    }

private:
    static QString caption() { return QStringLiteral("　　　　　　　PHOTO.XML 作成中"); }
    const tdeliveryservices& svc_;
    const int total_;
};

// A photo as it goes into PHOTO/PIC: the file to place (the album's own, a reduced or converted
// copy) or its handle on the copy threads.
struct tdelivered_photo {
    QString file;
    tphoto_io* io = nullptr;
    double mb = 0;
    bool gone = false;  // the file found by the checks is no longer there
};

struct tdrawing_unit {
    int k = 0;          // 1-based position in the record's lists
    QString delivered;  // file to copy
};

// The photo loop: each chosen record's photo and reference drawings placed on the media and
// written into PHOTO.XML.
class tphotoxml_run {
public:
    tphotoxml_run(tdeliverystate& state, const std::vector<tphotoxml_record>& records,
                  const tphotoxml_options& options, const tdeliveryservices& svc, tphotoxml_result& result)
        : state_(state),
          records_(records),
          options_(options),
          svc_(svc),
          result_(result),
          reduce_(options.copygasosuuindex != QStringLiteral("1")),
          progress_(svc, int(records.size())),
          body_(options, svc),
          scratch_(state.hozonbasyo),
          copies_(records, options.photoFiles, reduce_, reduce_ ? 0 : photo_copy_threads(options.copythreads), svc) {}

    void run() {
        progress_.start();
        body_.expect(records_.size());
        int i = 0;
        try {
            for (; i < int(records_.size()); ++i) record(i);
            copies_.catch_up(true);
        } catch (const std::exception& e) {
            fail_if_full(copies_.failed() >= 0 ? copies_.failed() : std::min(i, int(records_.size()) - 1),
                         dynamic_cast<const tno_room_error*>(&e) != nullptr);
            throw;
        }
        scratch_.remove();
        tell_small_photos();
    }
    int photos() const { return photoSerial_; }
    tphotoxml_body& body() { return body_; }

private:
    void record(int i);
    tdelivered_photo photo_as_delivered(int i, const QString& source);
    std::vector<tdrawing_unit> reference_drawings(const tphotoxml_record& r, double& mb);
    void place(double mb);
    void put_photo(const tdelivered_photo& photo, const QString& source, const QString& target, bool drawings);
    std::vector<tphotoxml_drawing> put_drawings(const std::vector<tdrawing_unit>& drawings);
    void note_if_small(const QString& source);
    void tell_small_photos() const;
    // A write failed at record `from`: when the photos from there on have no room where the
    // delivery is made (`noRoom`: the write itself said so), says so for the folder the user chose.
    void fail_if_full(int from, bool noRoom);

    tdeliverystate& state_;
    const std::vector<tphotoxml_record>& records_;
    const tphotoxml_options& options_;
    const tdeliveryservices& svc_;
    tphotoxml_result& result_;
    const bool reduce_;
    tphotoxml_progress progress_;
    tphotoxml_body body_;
    tphoto_scratch scratch_;
    tphoto_copy_pipeline copies_;
    int photoSerial_ = 0;
    int drawingSerial_ = 0;
    QString picOf_, pic_;  // the Disk folder whose PHOTO/PIC folder (with its slash) pic_ is
    QStringList small_;    // photos under the pixel budget, delivered whole
};

// What the photo's turn says after its copy (its notice, the progress, the next photos' trace
// lines) waits in the copy pipeline until the copies before it are done, so messages and
// failures come in the order of the photos.
void tphotoxml_run::record(int i) {
    const tphotoxml_record& r = records_[size_t(i)];
    if (!photo_chosen(r, svc_)) return;
    if (svc_.log)
        copies_.say([this, i, name = r.filename] {
            svc_.trace(QStringLiteral("make_PHOTO_XML#0002 i=%1 sdata[i].filename=%2").arg(i + 1).arg(name));
            svc_.trace(QStringLiteral("make_PHOTO_XMLLLL#01 sdata[i].filename=") + name);
        });
    const QString source = copies_.source(i);
    if (source.isEmpty()) {
        copies_.say([this, i, name = r.filename] {
            svc_.trace(QStringLiteral("make_PHOTO_XML#0003 i=%1 modifiedfilename=%2").arg(i + 1).arg(name));
        });
        result_.leftout << not_found_line(QStringLiteral("写真"), r.filename);
        return;
    }

    const tdelivered_photo photo = photo_as_delivered(i, source);
    if (photo.gone) {
        copies_.say([this, i, name = r.filename] {
            svc_.trace(QStringLiteral("make_PHOTO_XML#0003 i=%1 modifiedfilename=%2").arg(i + 1).arg(name));
        });
        result_.leftout << not_found_line(QStringLiteral("写真"), r.filename);
        return;
    }
    double mb = photo.mb;
    const std::vector<tdrawing_unit> drawings = reference_drawings(r, mb);
    place(mb);

    ++photoSerial_;
    const QString photoName = serial_name(QLatin1Char('P'), photoSerial_, QStringLiteral(".JPG"));
    if (picOf_ != state_.diskfolder) {
        picOf_ = state_.diskfolder;
        pic_ = picOf_ + QStringLiteral("/PHOTO/PIC/");
    }
    put_photo(photo, source, pic_ + photoName, !drawings.empty());
    body_.photo(r, photoSerial_, photoName, state_.diskno, put_drawings(drawings));

    body_.flush_if_long();
    if (progress_.shown()) copies_.say([this, i] { progress_.record_done(i); });
    copies_.catch_up(false);
}

void tphotoxml_run::fail_if_full(int from, bool noRoom) {
    qint64 free = 0, block = 4096;
    if (from < 0 || !free_space_of(state_.diskfolder, &free, &block)) return;
    int photos = 0;
    qint64 bytes = 0, first = -1;
    for (int j = from; j < int(records_.size()); ++j) {
        if (!photo_chosen(records_[size_t(j)], svc_)) continue;
        const qint64 size = std::max<qint64>(file_size(copies_.source(j)), 0);
        if (first < 0) first = size;
        ++photos;
        bytes += (size + block - 1) / block * block;
    }
    // Room for the photo whose write failed, and the write did not say otherwise: the failure was
    // not for want of room.
    if (photos == 0 || (!noRoom && free >= std::max(first, block))) return;
    const QString mb = reduce_ ? QString() : QStringLiteral("、%1 MB").arg((bytes + 999999) / 1000000);
    // The Disk folder stands in the staging folder, which the failure names as the chosen one.
    plat::fail(QStringLiteral("電子成果を作成できません。\r写真（残り %1 枚%2）を書き込む空き容量がありません（空き容量 %3 MB）。"
                              "\r保存先のフォルダ：%4")
                   .arg(photos)
                   .arg(mb)
                   .arg(free / 1000000)
                   .arg(QFileInfo(state_.diskfolder).path()));
}

// Only JPEG files go into PHOTO/PIC: other pictures are converted; the album's file is never
// changed. An album photo delivered as it is is opened once: its kind, size, shooting date and
// copy all come from that handle.
tdelivered_photo tphotoxml_run::photo_as_delivered(int i, const QString& source) {
    tdelivered_photo photo;
    photo.file = source;
    if (reduce_) {
        photo.file = scratch_.reduced_photo();
        QFile::remove(photo.file);
        if (!svc_.reduce_to_pixel_count || !svc_.reduce_to_pixel_count(source, photo.file, options_.copygasosuu) ||
            !QFileInfo::exists(photo.file)) {
            if (!QFileInfo::exists(source)) {
                photo.gone = true;
                return photo;
            }
            svc_.tell(QStringLiteral("error#4322 sdata[i].filename=") + records_[size_t(i)].filename);
            plat::fail(QStringLiteral("写真の画素数を変更できません: %1").arg(records_[size_t(i)].filename));
        }
        note_if_small(source);
    }
    photo.io = copies_.open(i, source);
    // Not opened: gone since the checks found it (asked only then).
    if (photo.io && !photo.io->error && photo.io->file && photo.io->file->handle() < 0 && !QFileInfo::exists(source)) {
        copies_.drop(i);
        photo.gone = true;
        return photo;
    }
    const timagekind kind = photo.io ? photo.io->kind : image_kind(photo.file);
    if (kind != timagekind::jpeg) {
        copies_.drop(i);
        photo.io = nullptr;
        const QString converted = scratch_.converted_photo();
        convert_to_jpeg(photo.file, converted);
        if (reduce_) QFile::remove(photo.file);
        photo.file = converted;
    }
    photo.mb = to_mb(photo.io ? photo.io->file->size() : file_size(photo.file));
    return photo;
}

// A photo with fewer pixels than the budget goes in whole; the user is told after the run,
// in one box, rather than once per photo in the middle of it.
void tphotoxml_run::note_if_small(const QString& source) {
    const QSize size = QImageReader(plat::regularFileOnly(source)).size();
    const double pixels = double(size.width()) * size.height();
    if (!size.isValid() || pixels >= options_.copygasosuu * 10000.0) return;
    small_ << QStringLiteral("下記のファイルは") + plat::delphi::format(QStringLiteral("%6.1f"), {pixels / 10000.0}) +
                  QStringLiteral("万画素しかありませんが、それを電子成果にいれました。\r   ") + QDir::toNativeSeparators(source);
}

void tphotoxml_run::tell_small_photos() const {
    if (small_.isEmpty()) return;
    constexpr qsizetype kShown = 10;
    QString text = small_.mid(0, kShown).join(QLatin1Char('\r'));
    if (small_.size() > kShown) text += QStringLiteral("\r   ほか %1 件").arg(small_.size() - kShown);
    svc_.tell(text);
}

// The record's reference drawings that are found, as JPEG or TIFF; the others are told and left
// out. Their sizes are added to mb.
std::vector<tdrawing_unit> tphotoxml_run::reference_drawings(const tphotoxml_record& r, double& mb) {
    std::vector<tdrawing_unit> drawings;
    if (!r.sankouzufilenamelist.isEmpty()) copies_.catch_up(true);
    for (int k = 1; k <= r.sankouzufilenamelist.size(); ++k) {
        const QString name = r.sankouzufilenamelist.at(k - 1);
        if (svc_.blank(name)) continue;
        // A drawing taken in with the photos is delivered from its imported copy when that is there.
        QString found = svc_.resolve_linkedfile ? svc_.resolve_linkedfile(name) : QString();
        if (found.isEmpty()) found = svc_.resolved(name);
        if (found.isEmpty()) {
            svc_.tell(QStringLiteral("error #3528  ") + name);
            result_.leftout << not_found_line(QStringLiteral("参考図"), name);
            continue;
        }
        QString file = svc_.delivered(found);
        if (image_kind(file) == timagekind::other) {
            const QString converted = scratch_.next_drawing();
            convert_to_jpeg(file, converted);
            file = converted;
        }
        drawings.push_back({k, file});
        mb += to_mb(file_size(file));
    }
    return drawings;
}

// Finds the photo's Disk folder; the first one and every new one get the PHOTO folders.
void tphotoxml_run::place(double mb) {
    if (!body_.started() || state_.moves_on(mb)) copies_.catch_up(true);
    if (state_.place_unit(mb)) {
        make_PHOTO_folders(state_.diskfolder);
        if (!body_.started()) body_.header();
        result_.diskfolders << state_.diskfolder;
    }
    if (!body_.started()) {
        make_PHOTO_folders(state_.diskfolder);
        body_.header();
        result_.diskfolders << state_.diskfolder;
    }
}

void tphotoxml_run::put_photo(const tdelivered_photo& photo, const QString& source, const QString& target,
                              bool drawings) {
    if (photo.io) {
        copies_.copy(photo.io, target);
        if (drawings) copies_.catch_up(true);
    } else {
        move_file(photo.file, target);
        if (!(svc_.shooting_date && set_file_mtime(target, svc_.shooting_date(source))))
            svc_.tell(QStringLiteral("error #8439-2"));
    }
}

std::vector<tphotoxml_drawing> tphotoxml_run::put_drawings(const std::vector<tdrawing_unit>& drawings) {
    std::vector<tphotoxml_drawing> placed;
    for (const tdrawing_unit& d : drawings) {
        ++drawingSerial_;
        const QString ext = image_kind(d.delivered) == timagekind::tiff ? QStringLiteral(".TIF") : QStringLiteral(".JPG");
        const QString name = serial_name(QLatin1Char('D'), drawingSerial_, ext);
        copy_file(d.delivered, state_.diskfolder + QStringLiteral("/PHOTO/DRA/") + name);
        placed.push_back({d.k, name});
    }
    return placed;
}

// The DTD and the stylesheet beside PHOTO.XML in every Disk folder, and PHOTO.XML itself in the
// folders after the first.
void place_photo_support_files(const QStringList& diskfolders, const QString& dtdsourcefolder,
                               const tphotoxml_options& options, const tdeliveryservices& svc) {
    const bool kouji = options.stylesheetflag_kouji;
    const QString rel = photo_stylesheet_path(options.kijyunkind, kouji);
    const QString xslName = QFileInfo(rel).fileName();
    for (const QString& disk : diskfolders) {
        const QString photoFolder = disk + QStringLiteral("/PHOTO");
        if (!QFileInfo::exists(photoFolder + QStringLiteral("/PHOTO05.DTD")))
            copy_file(dtdsourcefolder + QStringLiteral("/PHOTO05.DTD"), photoFolder + QStringLiteral("/PHOTO05.DTD"));
        QFile::remove(photoFolder + QStringLiteral("/PHOTO05.XSL"));
        if (options.stylesheetflag_kouji || options.stylesheetflag_gyoumu) {
            copy_file(options.exefolder + kSlash + rel, photoFolder + kSlash + xslName);
            svc.trace(QStringLiteral("styleeee ") + rel);
        }
    }
    const QString firstXml = diskfolders.first() + QStringLiteral("/PHOTO/PHOTO.XML");
    for (int d = 1; d < diskfolders.size(); ++d) {
        const QString target = diskfolders.at(d) + QStringLiteral("/PHOTO/PHOTO.XML");
        if (!QFileInfo::exists(target)) copy_file(firstXml, target);
    }
}

}  // namespace

bool photo_chosen(const tphotoxml_record& r, const tdeliveryservices& svc) {
    return r.flagXML && !svc.blank(r.filename);
}

bool any_deliverable_photo(const std::vector<tphotoxml_record>& records, const tdeliveryservices& svc) {
    return std::any_of(records.begin(), records.end(), [&svc](const tphotoxml_record& r) {
        return photo_chosen(r, svc) && !svc.resolved(r.filename).isEmpty();
    });
}

std::vector<QString> delivered_photo_files(const std::vector<tphotoxml_record>& records, const tdeliveryservices& svc,
                                           std::vector<plat::FileStamp>* stamps) {
    std::vector<QString> files(records.size());
    if (stamps) stamps->assign(records.size(), plat::FileStamp{});
    for (size_t i = 0; i < records.size(); ++i) {
        const tphotoxml_record& r = records[i];
        if (photo_chosen(r, svc)) files[i] = svc.resolved(r.filename, stamps ? &(*stamps)[i] : nullptr);
    }
    return files;
}

QString strip_asterisk_value(const QString& value, const tdeliveryservices& svc) {
    const QString v = svc.trim(value);
    if (v.startsWith(QLatin1Char('*')) || v.startsWith(QChar(0xFF0A))) return {};
    return v;
}

QString photo_stylesheet_path(int kijyunkind, bool kouji) {
    const bool telecom = kijyunkind == 1;
    const QString folder = kouji ? (telecom ? QStringLiteral("工事完成図書の電子成果_電気") : QStringLiteral("工事完成図書の電子成果"))
                                 : (telecom ? QStringLiteral("土木設計業務等の電子成果_電気") : QStringLiteral("土木設計業務等の電子成果"));
    return QStringLiteral("スタイルシート/") + folder + (telecom ? QStringLiteral("/PHOTO03.XSL") : QStringLiteral("/PHOTO05.XSL"));
}

tphotoxml_result make_PHOTO_XML(tdeliverystate& state, const std::vector<tphotoxml_record>& records,
                                const tphotoxml_options& options, const tdeliveryservices& svc) {
    return plat::guarded(11418, [&] {
        tphotoxml_result result;
        svc.trace(QStringLiteral("make_PHOTO_XML#0001"));
        const bool any = options.photoFiles ? std::any_of(options.photoFiles->begin(), options.photoFiles->end(),
                                                          [](const QString& f) { return !f.isEmpty(); })
                                            : any_deliverable_photo(records, svc);
        if (!any) {
            svc.tell(kNoPhotoMessage);
            return result;
        }

        tphotoxml_run run(state, records, options, svc, result);
        run.run();
        if (run.photos() == 0) {
            // Every deliverable photo vanished between the check and the copy.
            svc.tell(kNoPhotoMessage);
            return result;
        }

        svc.trace(QStringLiteral("make_PHOTO_XML#0008"));
        run.body().save(result.diskfolders.first() + QStringLiteral("/PHOTO/PHOTO.XML"));
        place_photo_support_files(result.diskfolders, state.dtdsourcefolder, options, svc);
        result.written = true;
        result.photos = run.photos();
        return result;
    });
}

}  // namespace t4
