// The scale and origin that show a whole paper, with 1 mm around it, centred in a preview of
// w × h pixels (the start dialog's preview).
#pragma once

namespace pe {
class PageView;
}

namespace ed {

// Sets the view's size, scale (also the base scale), origin and fit box. Nothing changes for an
// empty preview or paper.
void fit_preview(pe::PageView& view, double paperwidthmm, double paperheightmm, int w, int h);

}  // namespace ed
