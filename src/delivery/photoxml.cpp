#include "delivery/photoxml.h"

#include "delivery/deliveryfiles.h"
#include "delivery/jobthreads.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

namespace t4 {

namespace {

const QString kSlash = QStringLiteral("/");

QString memo_value(const QStringList& memo, const QString& label, const tdeliveryservices& svc) {
    const QString head = label + QStringLiteral("：");
    QString value;
    for (const QString& line : memo) {
        const QString l = svc.clear(line);
        if (l.startsWith(head)) value = svc.zenhan(l.mid(head.size()));
    }
    return value;
}

void make_PHOTO_folders(const QString& diskfolder) {
    make_folder(diskfolder + "/PHOTO");
    make_folder(diskfolder + "/PHOTO/PIC");
    make_folder(diskfolder + "/PHOTO/DRA");
}

QString serial_name(QChar prefix, int n, const QString& ext) {
    return prefix + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')) + ext;
}

// What a file holds, by its first bytes (names may say otherwise).
enum class timagekind { jpeg, tiff, other };

timagekind image_kind(const tsource_file& file) {
    const QByteArray head = file.head(4);
    if (head.startsWith("\xFF\xD8\xFF")) return timagekind::jpeg;
    if (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) return timagekind::tiff;
    return timagekind::other;
}

timagekind image_kind(const QString& path) { return image_kind(tsource_file(path)); }

// Writes the image as a JPEG of the highest quality, upright as it is shown (EXIF orientation
// applied to the pixels). Raises when it cannot.
void convert_to_jpeg(const QString& source, const QString& target) {
    QImageReader reader(source);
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

int copy_threads(int asked) {
    if (asked >= 0) return asked;
    return std::clamp(QThread::idealThreadCount() - 1, 0, 3);
}

struct tdrawing_unit {
    int k = 0;          // 1-based position in the record's lists
    QString delivered;  // file to copy
};

}  // namespace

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

        bool any = false;
        for (const auto& r : records) {
            if (r.flagXML && !svc.blank(r.filename) && !svc.resolve_file(r.filename).isEmpty()) {
                any = true;
                break;
            }
        }
        if (!any) {
            svc.tell(QStringLiteral("PHOTO.XMLを作成するよう指示されましたが、写真が一枚も貼り付けてない\rのでこの操作は無効です。"));
            return result;
        }

        const QString caption = QStringLiteral("　　　　　　　PHOTO.XML 作成中");
        if (svc.progress) svc.progress(caption, 0);

        const bool withStylesheet = options.stylesheetflag_kouji || options.stylesheetflag_gyoumu;
        const bool kouji = options.stylesheetflag_kouji;
        const QString xslName = QFileInfo(photo_stylesheet_path(options.kijyunkind, kouji)).fileName();

        txmlwriter xml(svc.convert_zenhan);
        bool headerWritten = false;
        auto write_header = [&] {
            xml.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
            xml.raw(0, QStringLiteral("<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">"));
            if (withStylesheet)
                xml.raw(0, QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"%1\" ?>").arg(xslName));
            xml.raw(0, QStringLiteral("<photodata DTD_version=\"05\">"));
            xml.open(1, QStringLiteral("基礎情報"));
            xml.element(2, QStringLiteral("写真フォルダ名"), QStringLiteral("PHOTO/PIC"));
            xml.element(2, QStringLiteral("参考図フォルダ名"), QStringLiteral("PHOTO/DRA"));
            xml.element(2, QStringLiteral("適用要領基準"), tekiyou_youryou_kijyun(options.kijyunkind, true));
            xml.close(1, QStringLiteral("基礎情報"));
            headerWritten = true;
        };

        // Private scratch folder for reduced photos, beside the Disk folders.
        const QString scratch = state.hozonbasyo + QStringLiteral("/.photo-scratch");
        const bool reduce = options.copygasosuuindex != QStringLiteral("1");
        make_folder(scratch);
        int scratchSerial = 0;

        int photoSerial = 0;
        int drawingSerial = 0;
        const int total = int(records.size());

        // Photos delivered as they are go through the copy threads: opened ahead of their turn,
        // copied once placed. What the photo's turn says after its copy (its notice, the
        // progress, the next photos' trace lines) waits in `pending` until the copies before it
        // are done, so messages and failures come in the order of the photos.
        std::vector<QString> sources(static_cast<size_t>(total));
        std::vector<std::unique_ptr<tphoto_io>> io(static_cast<size_t>(total));
        const int threads = reduce ? 0 : copy_threads(options.copythreads);
        const int window = 16 * threads;  // photos opened ahead
        tjobthreads pool(threads);
        struct tevent {
            tphoto_io* copy = nullptr;
            std::function<void()> say;
        };
        std::deque<tevent> pending;
        auto say = [&](std::function<void()> f) {
            if (pending.empty()) f();
            else pending.push_back({nullptr, std::move(f)});
        };
        // Emits what waits, up to the first copy still running, or all of it.
        auto catch_up = [&](bool all) {
            while (!pending.empty()) {
                if (tphoto_io* p = pending.front().copy) {
                    if (p->stage < 2) {
                        if (!all) return;
                        pool.wait_until([p] { return p->stage >= 2; });
                    }
                    pending.pop_front();
                    if (p->error) std::rethrow_exception(p->error);
                    if (!p->timeSet) svc.tell(QStringLiteral("error #8439-2"));
                } else {
                    const std::function<void()> f = std::move(pending.front().say);
                    pending.pop_front();
                    f();
                }
            }
        };
        // The text written so far becomes the file's bytes and goes to the parse ahead.
        auto flush_xml = [&] {
            const QByteArrayView fresh = xml.flush_lines();
            if (options.parseAhead) options.parseAhead->feed(fresh.toByteArray());
        };
        int ahead = 0;  // records looked up so far
        auto look_ahead = [&](int upto) {
            for (; ahead < total && ahead <= upto; ++ahead) {
                const tphotoxml_record& r = records[size_t(ahead)];
                if (!r.flagXML || svc.blank(r.filename)) continue;
                const QString source = svc.resolve_file(r.filename);
                sources[size_t(ahead)] = source;
                if (source.isEmpty() || reduce) continue;
                io[size_t(ahead)] = std::make_unique<tphoto_io>();
                tphoto_io* p = io[size_t(ahead)].get();
                p->source = source;
                pool.post([p, &svc, &pool] {
                    open_photo(*p, svc);
                    pool.mark([p] { p->stage = 1; });
                });
            }
        };

        for (int i = 0; i < total; ++i) {
            const tphotoxml_record& r = records[size_t(i)];
            if (!r.flagXML || svc.blank(r.filename)) continue;
            if (svc.log)
                say([&svc, i, name = r.filename] {
                    svc.trace(QStringLiteral("make_PHOTO_XML#0002 i=%1 sdata[i].filename=%2").arg(i + 1).arg(name));
                });
            look_ahead(i + window);
            const QString source = sources[size_t(i)];
            if (source.isEmpty()) {
                say([&svc, i, name = r.filename] {
                    svc.trace(QStringLiteral("make_PHOTO_XML#0003 i=%1 modifiedfilename=%2").arg(i + 1).arg(name));
                });
                result.leftout << QStringLiteral("写真が見つかりません: %1").arg(r.filename);
                continue;
            }

            // The photo as delivered.
            QString delivered = source;
            if (reduce) {
                delivered = scratch + QStringLiteral("/aaaa.jpg");
                QFile::remove(delivered);
                if (!svc.reduce_to_pixel_count || !svc.reduce_to_pixel_count(source, delivered, options.copygasosuu) ||
                    !QFileInfo::exists(delivered)) {
                    svc.tell(QStringLiteral("error#4322 sdata[i].filename=") + r.filename);
                    plat::fail(QStringLiteral("写真の画素数を変更できません: %1").arg(r.filename));
                }
            }
            // Only JPEG files go into PHOTO/PIC: other pictures are converted; the album's
            // file is never changed. An album photo delivered as it is is opened once: its kind,
            // size, shooting date and copy all come from that handle.
            tphoto_io* photo = io[size_t(i)].get();
            if (photo) pool.wait_until([photo] { return photo->stage >= 1; });
            const timagekind kind = photo ? photo->kind : image_kind(delivered);
            if (kind != timagekind::jpeg) {
                catch_up(true);
                photo = nullptr;
                io[size_t(i)].reset();
                const QString converted = scratch + QStringLiteral("/photo.jpg");
                convert_to_jpeg(delivered, converted);
                if (reduce) QFile::remove(delivered);
                delivered = converted;
            }
            double unit = to_mb(photo ? photo->file->size() : file_size(delivered));

            std::vector<tdrawing_unit> drawings;
            if (!r.sankouzufilenamelist.isEmpty()) catch_up(true);
            for (int k = 1; k <= r.sankouzufilenamelist.size(); ++k) {
                const QString name = r.sankouzufilenamelist.at(k - 1);
                if (svc.blank(name)) continue;
                const QString found = svc.resolve_file(name);
                if (found.isEmpty()) {
                    svc.tell(QStringLiteral("error #3528  ") + name);
                    result.leftout << QStringLiteral("参考図が見つかりません: %1").arg(name);
                    continue;
                }
                QString file = svc.delivered(found);
                // Reference drawings are delivered as JPEG or TIFF.
                if (image_kind(file) == timagekind::other) {
                    const QString converted = scratch + QStringLiteral("/drawing%1.jpg").arg(++scratchSerial);
                    convert_to_jpeg(file, converted);
                    file = converted;
                }
                drawings.push_back({k, file});
                unit += to_mb(file_size(file));
            }

            if (!headerWritten || state.moves_on(unit)) catch_up(true);
            if (state.place_unit(unit)) {
                make_PHOTO_folders(state.diskfolder);
                if (!headerWritten) write_header();
                result.diskfolders << state.diskfolder;
            }
            if (!headerWritten) {
                make_PHOTO_folders(state.diskfolder);
                write_header();
                result.diskfolders << state.diskfolder;
            }

            ++photoSerial;
            const QString photoName = serial_name(QLatin1Char('P'), photoSerial, QStringLiteral(".JPG"));
            const QString photoTarget = state.diskfolder + QStringLiteral("/PHOTO/PIC/") + photoName;
            if (photo) {
                if (photo->error) {
                    catch_up(true);
                    std::rethrow_exception(photo->error);
                }
                photo->target = photoTarget;
                pool.post([photo, &pool] {
                    copy_photo(*photo);
                    pool.mark([photo] { photo->stage = 2; });
                });
                pending.push_back({photo, {}});
                if (!drawings.empty()) catch_up(true);
            } else {
                move_file(delivered, photoTarget);
                if (!(svc.shooting_date && set_file_mtime(photoTarget, svc.shooting_date(source))))
                    svc.tell(QStringLiteral("error #8439-2"));
            }

            auto v = [&](const QString& s) { return svc.zenhan(svc.clear(s)); };
            xml.open(1, QStringLiteral("写真情報"));
            xml.open(2, QStringLiteral("写真ファイル情報"));
            xml.element(3, QStringLiteral("シリアル番号"), QString::number(photoSerial));
            xml.element(3, QStringLiteral("写真ファイル名"), photoName);
            if (const QString s = v(r.nihongofilename); !s.isEmpty()) xml.element(3, QStringLiteral("写真ファイル日本語名"), s);
            xml.element(3, QStringLiteral("メディア番号"), QString::number(state.diskno));
            xml.close(2, QStringLiteral("写真ファイル情報"));
            xml.empty_line();
            xml.open(2, QStringLiteral("撮影工種区分"));
            xml.element(3, QStringLiteral("写真-大分類"), v(r.daibunrui));
            if (const QString s = v(r.kubun); !s.isEmpty()) xml.element(3, QStringLiteral("写真区分"), s);
            if (r.haskousyu) xml.element(3, QStringLiteral("工種"), svc.zenhan(strip_asterisk_value(r.kousyu, svc)));
            if (const QString s = svc.zenhan(strip_asterisk_value(r.syubetu, svc)); !s.isEmpty())
                xml.element(3, QStringLiteral("種別"), s);
            if (const QString s = svc.zenhan(strip_asterisk_value(r.saibetu, svc)); !s.isEmpty())
                xml.element(3, QStringLiteral("細別"), s);
            xml.element(3, QStringLiteral("写真タイトル"), v(r.title));
            xml.write_list_elements(3, QStringLiteral("工種区分予備"), memo_value(r.othersmemolist, QStringLiteral("工種区分予備"), svc));
            xml.close(2, QStringLiteral("撮影工種区分"));

            for (const tdrawing_unit& d : drawings) {
                ++drawingSerial;
                const QString ext = image_kind(d.delivered) == timagekind::tiff ? QStringLiteral(".TIF") : QStringLiteral(".JPG");
                const QString drawName = serial_name(QLatin1Char('D'), drawingSerial, ext);
                copy_file(d.delivered, state.diskfolder + QStringLiteral("/PHOTO/DRA/") + drawName);
                xml.open(2, QStringLiteral("付加情報"));
                xml.element(3, QStringLiteral("参考図ファイル名"), drawName);
                if (const QString s = v(r.sankouzunihongofilenamelist.value(d.k - 1)); !s.isEmpty())
                    xml.element(3, QStringLiteral("参考図ファイル日本語名"), s);
                xml.element(3, QStringLiteral("参考図タイトル"), v(r.sankouzutitlelist.value(d.k - 1)));
                if (d.k <= 5)
                    xml.write_list_elements(3, QStringLiteral("付加情報予備"),
                                            memo_value(r.othersmemolist, QStringLiteral("付加情報予備(参考図%1)").arg(d.k), svc));
                xml.close(2, QStringLiteral("付加情報"));
            }

            xml.open(2, QStringLiteral("撮影情報"));
            if (const QString s = v(r.satueikasyo); !s.isEmpty()) xml.element(3, QStringLiteral("撮影箇所"), s);
            xml.element(3, QStringLiteral("撮影年月日"), hyphen_date(r.satueibi));
            xml.close(2, QStringLiteral("撮影情報"));
            xml.element(2, QStringLiteral("代表写真"), r.flagdaihyou ? QStringLiteral("1") : QStringLiteral("0"));
            xml.element(2, QStringLiteral("提出頻度写真"), r.flagteisyutu ? QStringLiteral("1") : QStringLiteral("0"));
            if (const QString s = v(r.kanriti); !s.isEmpty()) xml.element(2, QStringLiteral("施工管理値"), s);
            if (const QString s = memo_value(r.othersmemolist, QStringLiteral("請負者説明文"), svc); !s.isEmpty())
                xml.element(2, QStringLiteral("請負者説明文"), s);
            xml.close(1, QStringLiteral("写真情報"));

            if (xml.lines().size() >= 512) flush_xml();
            if (svc.progress)
                say([&svc, &caption, i, total] {
                    svc.progress(caption, int(std::lround(100.0 * (i + 1) / std::max(1, total))));
                });
            catch_up(false);
        }
        catch_up(true);
        QDir(scratch).removeRecursively();

        if (photoSerial == 0) {
            QDir(scratch).removeRecursively();
            // Every deliverable photo vanished between the check and the copy.
            svc.tell(QStringLiteral("PHOTO.XMLを作成するよう指示されましたが、写真が一枚も貼り付けてない\rのでこの操作は無効です。"));
            return result;
        }

        svc.trace(QStringLiteral("make_PHOTO_XML#0008"));
        xml.software_maker_trailer(1, options.versionLabel);
        xml.raw(0, QStringLiteral("</photodata>"));
        const QString firstXml = result.diskfolders.first() + QStringLiteral("/PHOTO/PHOTO.XML");
        flush_xml();
        xml.save(firstXml);
        if (options.parseAhead) options.parseAhead->saved_as(firstXml);

        for (const QString& disk : result.diskfolders) {
            const QString photoFolder = disk + QStringLiteral("/PHOTO");
            if (!QFileInfo::exists(photoFolder + QStringLiteral("/PHOTO05.DTD")))
                copy_file(state.dtdsourcefolder + QStringLiteral("/PHOTO05.DTD"), photoFolder + QStringLiteral("/PHOTO05.DTD"));
            QFile::remove(photoFolder + QStringLiteral("/PHOTO05.XSL"));
            if (withStylesheet) {
                const QString rel = photo_stylesheet_path(options.kijyunkind, kouji);
                copy_file(options.exefolder + kSlash + rel, photoFolder + kSlash + xslName);
                svc.trace(QStringLiteral("styleeee ") + rel);
            }
        }
        for (int d = 1; d < result.diskfolders.size(); ++d) {
            const QString target = result.diskfolders.at(d) + QStringLiteral("/PHOTO/PHOTO.XML");
            if (!QFileInfo::exists(target)) copy_file(firstXml, target);
        }
        result.written = true;
        result.photos = photoSerial;
        return result;
    });
}

}  // namespace t4
