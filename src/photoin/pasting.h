// Pasting a dragged photo or reference drawing into a slot of the photo input screen.
#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <functional>

namespace t4 {

struct LedgerState;
struct LedgerServices;
struct PhotoinHost;

// Automatic-input options, items 1..6 (index 0 unused), from 環境/写真データ自動入力.
using AutoInputFlags = std::array<bool, 7>;
AutoInputFlags autoinputflags_from(const QString& setting);

// Whether a photo with this name may be pasted: only ".jpg" in any letter case.
bool is_pastable_photo(const QString& file);
inline const QString kRefusedPhotoKind = QStringLiteral("拡張子が.jpg以外の写真は貼り付けることができません。");

enum class PasteOutcome { refused, cleared, pasted };

struct PhotoPasteEnv {
    AutoInputFlags flags{};
    std::function<void(const QString&)> import;            // filetorikomi
    std::function<double(const QString&)> satueibi;        // shooting date as a day count
    std::function<void(int node)> selectNode;              // album tree selection
};

// Pastes file into record n (created when missing): the record's file, shooting date, flags and
// the values copied from record n - 1 by the options. A blank picture clears the record and its
// node entry. A file other than ".jpg" is refused and nothing changes.
PasteOutcome paste_photo_into_record(LedgerState& st, int n, const QString& file, const PhotoPasteEnv& env,
                                     const LedgerServices& svc);

// Reference drawing dropped on record n, drawing tab `tab`. An empty file removes the drawing.
// filekanren: the record keeps the dragged path, else the imported copy's path. False when the
// record has no photo (nothing changes).
struct DrawingPasteResult {
    bool done = false;
    QString name;  // file name shown in field 7
};
DrawingPasteResult paste_drawing_into_record(LedgerState& st, int n, int tab, const QString& file, bool filekanren,
                                             const std::function<QString(const QString&)>& import,
                                             const LedgerServices& svc);

// The first slot (1..3) whose rectangle strictly holds the point, else 0.
int hit_slot(const std::array<QRect, 4>& rects, int cx, int cy);

// The drop at the end of a drag (drop_moving_file_on_block): reads the drag state and pastes
// into the slot under (cx, cy) of the shown page through the photo input screen's side of the host.
// Returns the slot whose drawing drop was refused (the caller resets it), else 0.
int drop_moving_file_on_block(const PhotoinHost& host, int cx, int cy);
// The same at the drop timer: takes the drag window's centre, then closes the window.
int drop_moving_file_on_block(const PhotoinHost& host);

}  // namespace t4
