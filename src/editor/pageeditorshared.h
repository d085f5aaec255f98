// Helpers shared by the page editor's source files; not for use outside them.
#pragma once

#include "editor/toolmodes.h"
#include "pageengine/pagestore.h"

#include <QString>

namespace ed::pagetool {

inline const QString kCopyGuide =
    QStringLiteral("複写先を左クリックで指定してしてください。Shiftキーを押すと連続複写できます。Escキーを押すと中断します。");
inline constexpr double kImageRatio = 89.0 / 119.0;

// The active flag of an element of a kind, or nullptr when there is none.
bool* activeOf(pe::Page* pg, int kind, int layer, int number);

// Calls f with the element of a box kind (multi-line text, rectangle, ellipse, table) when it exists.
template <class F>
void withBox(pe::Page* pg, int kind, int l, int n, F&& f) {
    auto call = [&](auto* e) {
        if (e) f(e);
    };
    switch (kind) {
    case kTagyoumoji: call(pg->tagyoumoji->element(l, n)); break;
    case kRectangle: call(pg->rectangle->element(l, n)); break;
    case kEllipse: call(pg->ellipse->element(l, n)); break;
    case kHyou: call(pg->hyou->element(l, n)); break;
    default: break;
    }
}

// The kind of element a move or reshape drag works on (0 for other modes).
int kind_of_drag(int m);

}  // namespace ed::pagetool
