#include "ledger/photochecks.h"

#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace t4 {

namespace {

const QByteArray kHead = QByteArrayLiteral("tessel photo checks 2\n");
// Written before stray bytes outside a JPEG's scans were taken as libjpeg takes them: its JPEG
// verdicts of damage are not taken.
const QByteArray kHeadBefore = QByteArrayLiteral("tessel photo checks 1\n");

bool storable(const QString& path) {
    for (QChar c : path)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) return false;
    return !path.isEmpty();
}

QByteArray oneLine(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return s.toUtf8();
}

// path, device, inode, size, modified, changed, depth, fault, format, at, detail
QByteArray line(const QString& path, const PhotoChecks::Verdict& v) {
    QByteArray l = path.toUtf8();
    const auto num = [&l](qint64 n) { l += '\t' + QByteArray::number(n); };
    const auto unum = [&l](quint64 n) { l += '\t' + QByteArray::number(n); };
    unum(v.stamp.device);
    unum(v.stamp.inode);
    num(v.stamp.size);
    num(v.stamp.modifiedNs);
    num(v.stamp.changedNs);
    num(v.depth == plat::PictureDepth::decoded ? 1 : 0);
    num(int(v.check.fault));
    l += '\t' + oneLine(v.check.format);
    num(v.check.at);
    l += '\t' + oneLine(v.check.detail);
    l += '\n';
    return l;
}

bool parse(QByteArrayView l, QString& path, PhotoChecks::Verdict& v) {
    std::vector<QByteArrayView> f;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= l.size(); ++i)
        if (i == l.size() || l[i] == '\t') {
            f.push_back(l.sliced(from, i - from));
            from = i + 1;
        }
    if (f.size() != 11 || f[0].isEmpty()) return false;
    bool ok = true;
    const auto num = [&ok](QByteArrayView s) {
        bool good = false;
        const qint64 n = s.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto unum = [&ok](QByteArrayView s) {
        bool good = false;
        const quint64 n = s.toULongLong(&good);
        ok = ok && good;
        return n;
    };
    path = QString::fromUtf8(f[0]);
    v.stamp.device = unum(f[1]);
    v.stamp.inode = unum(f[2]);
    v.stamp.size = num(f[3]);
    v.stamp.modifiedNs = num(f[4]);
    v.stamp.changedNs = num(f[5]);
    const qint64 depth = num(f[6]);
    const qint64 fault = num(f[7]);
    v.check.format = QString::fromUtf8(f[8]);
    v.check.at = num(f[9]);
    v.check.detail = QString::fromUtf8(f[10]);
    if (!ok || depth < 0 || depth > 1 || fault < 0 || fault > int(plat::PictureFault::unusedData) ||
        fault == int(plat::PictureFault::unreadable) || v.stamp.size < 0)
        return false;
    v.depth = depth ? plat::PictureDepth::decoded : plat::PictureDepth::structure;
    v.check.fault = plat::PictureFault(fault);
    return true;
}

QHash<QString, PhotoChecks::Verdict> readCache(const QString& file, qint64& order) {
    QHash<QString, PhotoChecks::Verdict> out;
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) return out;
    const QByteArray all = f.readAll();
    const bool before = all.startsWith(kHeadBefore);
    if (!all.startsWith(kHead) && !before) return out;
    qsizetype p = kHead.size();
    while (p < all.size()) {
        qsizetype end = all.indexOf('\n', p);
        if (end < 0) break;  // a last line without its end is not whole
        QString path;
        PhotoChecks::Verdict v;
        if (parse(QByteArrayView(all).sliced(p, end - p), path, v) &&
            !(before && !v.check.ok() && v.check.format == QLatin1String("JPEG"))) {
            v.order = order++;
            out.insert(path, v);
        }
        p = end + 1;
    }
    return out;
}

int rank(plat::PictureDepth d) { return d == plat::PictureDepth::decoded ? 1 : 0; }

}  // namespace

PhotoChecks::PhotoChecks(QString file, int settleMs) : file_(std::move(file)), settleMs_(settleMs) {}

void PhotoChecks::load() const {
    if (loaded_) return;
    loaded_ = true;
    if (!file_.isEmpty()) plat::removeLeftoverTemporariesOf(file_);
    verdicts_ = readCache(file_, nextOrder_);
}

std::optional<plat::PictureCheck> PhotoChecks::known(const QString& path, const plat::FileStamp& now,
                                                     plat::PictureDepth depth) const {
    load();
    if (!now.known()) return std::nullopt;
    const auto it = verdicts_.constFind(path);
    if (it == verdicts_.constEnd() || !(it->stamp == now)) return std::nullopt;
    if (!it->check.ok() || rank(it->depth) >= rank(depth)) return it->check;
    return std::nullopt;
}

void PhotoChecks::remember(const QString& path, const plat::FileStamp& stamp, plat::PictureDepth depth,
                           const plat::PictureCheck& check) {
    load();
    if (!stamp.known() || check.fault == plat::PictureFault::unreadable || !storable(path)) return;
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const qint64 settleNs = qint64(settleMs_) * 1000000;
    if (settleMs_ > 0 && nowNs - stamp.modifiedNs < settleNs) {
        if (verdicts_.remove(path)) changed_ = true;
        return;
    }
    const auto it = verdicts_.constFind(path);
    // A deeper verdict of the same file stays.
    if (it != verdicts_.constEnd() && it->stamp == stamp && rank(it->depth) > rank(depth) && check.ok()) return;
    verdicts_.insert(path, Verdict{stamp, depth, check, nextOrder_++});
    changed_ = true;
}

void PhotoChecks::rememberCopy(const QString& from, const QString& copy) {
    load();
    const auto it = verdicts_.constFind(from);
    const plat::FileStamp to = plat::fileStamp(copy);
    if (it == verdicts_.constEnd() || !storable(copy) || !to.known() || !(it->stamp == plat::fileStamp(from)) ||
        to.size != it->stamp.size) {
        if (verdicts_.remove(copy)) changed_ = true;
        return;
    }
    Verdict v = *it;
    v.stamp = to;
    v.order = nextOrder_++;
    verdicts_.insert(copy, v);
    changed_ = true;
}

bool PhotoChecks::save(QString* why) {
    if (!changed_ || file_.isEmpty()) return true;
    const QString folder = QFileInfo(file_).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        if (why) *why = QStringLiteral("フォルダ %1 を作成できません。").arg(folder);
        return false;
    }
    // What other runs kept meanwhile, under ours.
    qint64 order = 0;
    QHash<QString, Verdict> all = readCache(file_, order);
    for (auto it = all.begin(); it != all.end(); ++it) it->order -= order;  // older than any of ours
    for (auto it = verdicts_.cbegin(); it != verdicts_.cend(); ++it) all.insert(it.key(), it.value());
    std::vector<std::pair<qint64, const QString*>> byAge;
    byAge.reserve(size_t(all.size()));
    for (auto it = all.cbegin(); it != all.cend(); ++it) byAge.emplace_back(it->order, &it.key());
    std::sort(byAge.begin(), byAge.end());
    const size_t skip = byAge.size() > size_t(kKeptAtMost) ? byAge.size() - size_t(kKeptAtMost) : 0;
    QByteArray out = kHead;
    out.reserve(qsizetype(byAge.size() - skip) * 120 + kHead.size());
    for (size_t i = skip; i < byAge.size(); ++i) out += line(*byAge[i].second, all.value(*byAge[i].second));
    if (!plat::writeFileAtomic(file_, out, why)) return false;
    changed_ = false;
    return true;
}

QString photo_checks_file() {
    if (userdatafolder.isEmpty() || !base_folder_usable(userdatafolder, QStringLiteral("写真の確認結果"))) return {};
    return userdatafolder + QStringLiteral("/photochecks.txt");
}

std::vector<plat::DamagedPicture> damaged_photos(const QStringList& paths, PhotoChecks& checks,
                                                 plat::PictureDepth depth,
                                                 const std::function<void(int done, int total)>& progress,
                                                 const std::vector<plat::FileStamp>* stamps) {
    const int total = int(paths.size());
    if (total > 0) (void)checks.known(paths.first(), {}, depth);  // loaded here, not on a worker
    std::vector<plat::FileStamp> read(size_t(std::max(total, 0)));
    std::vector<char> fresh(size_t(std::max(total, 0)), 0);
    const std::vector<plat::PictureCheck> found = plat::checkPictures(
        total,
        [&](int i) {
            const QString& path = paths.at(i);
            const plat::FileStamp* looked = stamps && size_t(i) < stamps->size() ? &(*stamps)[size_t(i)] : nullptr;
            if (auto kept = checks.known(path, looked && looked->known() ? *looked : plat::fileStamp(path), depth))
                return *kept;
            fresh[size_t(i)] = 1;
            return plat::checkPictureFile(path, depth, &read[size_t(i)]);
        },
        progress);
    std::vector<plat::DamagedPicture> damaged;
    for (int i = 0; i < total; ++i) {
        if (fresh[size_t(i)]) checks.remember(paths.at(i), read[size_t(i)], depth, found[size_t(i)]);
        if (!found[size_t(i)].ok()) damaged.push_back({i, paths.at(i), found[size_t(i)]});
    }
    return damaged;
}

}  // namespace t4
