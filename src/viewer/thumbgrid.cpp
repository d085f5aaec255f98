/*
 * Works out the geometry of the thumbnail grid and pages through the photos by number. compute()
 * has to succeed before the slot positions mean anything, since they rest on the photo size and
 * gaps it sets. The paging keeps two values in step: the scroll row, counted from 0, and the
 * current photo, counted from 1.
 */
#include "viewer/thumbgrid.h"

#include <algorithm>

namespace viewer {

bool thumbgrid::compute() {
    gapxpercent = gapypercent = 5;
    const double W = paperwidthmm, H = paperheightmm;
    // Largest photo widths that fit by width and by height, at 4:3. With the defaults (210 x 297,
    // 3 rows, 2 columns, no lines) wx is 206 / 2.1 = 98.1 and wy is 293 / 3.15 * 4 / 3 = 124.0.
    // The width decides, ph is 73.6, and the height left over raises gapypercent to about 32.8.
    const double wx = (W - ml - mr) / (cols * (1 + gapxpercent / 100));
    const double wy = (H - rows * captionroom() - mt - mb) / (rows * (1 + gapypercent / 100)) * 4 / 3;
    if (rows < 1 || cols < 1 || wx < 1 || wy < 1) {
        pw = ph = 0;
        return false;
    }
    pw = std::min(wx, wy);
    ph = pw * 3 / 4;
    if (wx < wy)
        gapypercent = (H - rows * ph - rows * captionroom() - mt - mb) / rows / ph * 100;
    else
        gapxpercent = (W - cols * pw - ml - mr) / cols / pw * 100;
    return true;
}

double thumbgrid::slotx(int c) const {
    // Half a gap lies before the first photo and a whole one between neighbours.
    return ml + (1 + gapxpercent / 100) * pw * (c - 1) + pw * gapxpercent * 0.5 / 100;
}

double thumbgrid::sloty(int r) const {
    return mt + ((1 + gapypercent / 100) * ph + captionroom()) * (r - 1) + ph * gapypercent * 0.5 / 100;
}

QString grid_too_small_message() {
    return QStringLiteral("現在の条件では各写真の寸法が1mmX0.75mm以下で小さ過ぎます。条件を変更して下さい。");
}

int scroll_maximum(int count, int rows, int cols) {
    if (cols < 1) return 3;
    // For 20 photos in 3 x 2 slots this is (20 - 6) / 2 + 1 = 8.
    return std::max(3, (count - rows * cols) / cols + 1);
}

std::optional<QString> photopaging::first() {
    if (count <= 0) return std::nullopt;
    if (current == 1) return QStringLiteral("既に最初の写真が表示されています。");
    position = 0;
    current = 1;
    return std::nullopt;
}

std::optional<QString> photopaging::prior() {
    if (count <= 0) return std::nullopt;
    if (current < 2) return QStringLiteral("これより前の写真はありません。");
    --current;
    // With 2 columns and position 2, photo 5 is the first visible; stepping back to 4 scrolls up
    // one row.
    if (current <= position * cols) --position;
    return std::nullopt;
}

std::optional<QString> photopaging::next() {
    // An empty list also gives this notice (0 >= 0), whereas the other steps stay silent.
    if (current >= count) return QStringLiteral("これより後の写真はありません。");
    ++current;
    if ((position + rows) * cols < current) ++position;
    return std::nullopt;
}

std::optional<QString> photopaging::last() {
    if (count <= 0) return std::nullopt;
    if (current >= count) return QStringLiteral("既に最後の写真が表示されています。");
    current = count;
    // The row count is rounded up: 21 photos in 2 columns make 11 rows, so with 3 visible rows
    // position becomes 8 and photos 17 to 21 show.
    if ((position + rows) * cols < count) position = (count + cols - 1) / cols - rows;
    return std::nullopt;
}

void photopaging::keep_visible() {
    const int firstVisible = position * cols + 1;
    const int lastVisible = (position + rows) * cols;
    if (current < firstVisible)
        current = firstVisible;
    else if (current > lastVisible)
        current = std::min(lastVisible, count);
    // The first visible slot can lie past the list: with 10 photos, 2 columns and position 5 it is
    // 11, which comes back to 10.
    if (current > count) current = count > 0 ? count : 0;
}

}  // namespace viewer
