// Operation-guide data of the sorter ("_guidestring.txt"), the once-only rule with its seen-flags,
// the per-second choice of guide, and the page-jump number check.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace sorter {

inline constexpr int kGuideFieldCount = 27;

// guides[g - 1][step] holds the 27 field lines of that step (steps from 0).
struct GuideData {
    std::vector<std::vector<QStringList>> guides;
    int count() const { return int(guides.size()); }
};

// Bounds of the pointer fields as read: a pointer's line is at most the number of characters of
// its step's text plus one (and kGuideMaxLines), its left edge, width and height at most
// kGuideMaxPixels either way.
inline constexpr int kGuideMaxLines = 100000;
inline constexpr int kGuideMaxPixels = 32767;

// A missing file gives no guides. A count line that is no number raises. The pointer fields are
// bounded as said above.
GuideData read_guidestring(const QString& path);

// Pads the flags with "0" to n characters; true when guide n may show (character n is "0").
// Guides above 10 always show; guide 0 never.
bool guide_may_show(int n, QString& flags);
// Character n set to "1".
QString guide_dismissed(QString flags, int n);
// The guide the scheduler offers now, or 0.
int guide_to_offer(int treeNodeCount, const QStringList& sourcephotolist, bool photoListAsked);
// The guide of the step the user stands at, shown when the guides are turned on again: folders
// (1) while the tree has its root only, showing photos (2) while none are listed, else sorting (3).
int guide_of_step(int treeNodeCount, const QStringList& sourcephotolist);

// One pointer window of a guide step: where it stands on the screen and the picture it shows.
struct GuidePointer {
    int number = 0;  // 1 to 4
    QRect rect;
    QString image;   // full path; the window stays blank when the file is missing
};
inline const QString kGuidePointerFolder = QStringLiteral("オペレーションガイド関係/デモ工事/guidebuttonimages");
// The pointer windows of a step (fields 7 to 26: image, left, line, width, height per pointer).
// A pointer without an image is left out; one without a left edge stands 10 × n right of and
// below the guide window's corner, 11 × 11. lineTop gives the screen y of a text line's top.
std::vector<GuidePointer> guide_pointers(const QStringList& fields, const QPoint& guideTopLeft, int frame,
                                         const std::function<int(int line)>& lineTop, const QString& programFolder);

// Plain text of a stored guide text: rich-text lines joined by "$$%%&&" (CP932 escapes decoded).
QString guide_plain_text(const QString& stored);

// Whether the body of a stored guide text (after its first "\pard") holds a control word outside
// the set the guide texts are written with (\plain \lang \rquote \rdblquote \fs \cf \ul \f
// \b \i \par \strike and the escapes \\ \{ \} \'), matched by its first letters as they are
// read; the body ends at its first unescaped "}".
bool has_unknown_control_word(const QString& stored);

// Page-jump entry: gives the page, or 0 with the message to show.
int check_pagejump(const QString& text, int pe, QString* message);

}  // namespace sorter
