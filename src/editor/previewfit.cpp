/*
 * Lets whichever of height and width fills the preview first set the scale, then centres the paper
 * along the other.
 */
#include "editor/previewfit.h"

#include "pageengine/pageview.h"

namespace ed {

void fit_preview(pe::PageView& v, double paperwidthmm, double paperheightmm, int w, int h) {
    if (w <= 0 || h <= 0 || paperwidthmm <= 0 || paperheightmm <= 0) return;
    v.width = w;
    v.height = h;
    v.fitleftmm = -1;
    v.fittopmm = -1;
    v.fitrightmm = paperwidthmm + 1;
    v.fitbottommm = paperheightmm + 1;
    const double W = paperwidthmm + 2, H = paperheightmm + 2;
    if (H / W >= double(h) / w) {
        v.bpixelpermm = h / H;
        v.originymm = -1;
        // A 210 × 297 paper in 400 × 299 pixels: W 212, H 299, scale 1; 188 pixels stay free, 94
        // on the left, so the origin is -95.
        v.originxmm = -(w - W * h / H) / 2 / (h / H) - 1;
    } else {
        v.bpixelpermm = w / W;
        v.originxmm = -1;
        v.originymm = -(h - H * w / W) / 2 / (w / W) - 1;
    }
    v.basepixelpermm = v.bpixelpermm;
    v.baseoriginxmm = v.originxmm;
    v.baseoriginymm = v.originymm;
}

}  // namespace ed
