// Drawing elements of a page and their per-page containers.
// All coordinates are page millimetres, x to the right, y downwards, origin at the paper's
// top-left corner. Colours are Windows colour values (0x00BBGGRR). Every element has `active`:
// false marks a deleted element whose slot is kept (numbers never shift while a page is edited).
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace pe {

constexpr int kLayerCount = 10;       // layers 1..10
constexpr int kSlotsPerLayer = 3000;  // elements per layer and kind
constexpr int kImagesPerPage = 1000;
constexpr int kMaxPages = 1000;

// Straight line.
struct tline {
    double startxmm = 0, startymm = 0, endxmm = 0, endymm = 0;
    double suisentyou = 0;  // memory only: never saved nor copied
    int color = 0;
    double width = 0;
    std::array<double, 4> jissen{};  // [1..3] dash lengths
    std::array<double, 4> kuuhaku{}; // [1..3] gap lengths
    std::array<bool, 3> flagyajirusi{};  // [1] arrow at start, [2] arrow at end
    int yajirusino = 0;  // 1 open head, 2 filled triangle
    double yalength = 0;
    double yakakudo = 0;  // full opening angle in degrees
    bool active = false;
};

// One-line text.
struct tmoji {
    double leftmm = 0, topmm = 0, widthmm = 0, fontsizemm = 0;
    QString fontname, text;
    int color = 0;
    int mode = 0;     // 0 left, 1 right, 2 centre, 3 spread, 4 display only, 5 tied to an image
    int styleno = 0;  // 0 normal, 1 italic, 2 bold, 3 bold italic
    int juni = 0;
    bool flagunderline = false;
    bool active = false;
};

// Slanted text, turned about its top-left corner by kakudo degrees (counter-clockwise on the page).
struct tsyamoji {
    double leftmm = 0, topmm = 0, kakudo = 0, widthmm = 0, widthmmhyouji = 0;
    QString fontname;
    double fontsizemm = 0;
    QString text;
    int color = 0;
    int styleno = 0;
    bool active = false;
};

// Multi-line text box or callout (pointerxmm > 0).
struct ttagyoumoji {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    QString mojiretu;  // stored rich text, lines joined by "$$%%&&"
    bool flagunderline = false;
    std::array<double, 4> jissen{};
    std::array<double, 4> kuuhaku{};
    double linewidthmm = 0, spacemm = 0, spacemm2 = 0;
    QString stdfontname;  // not stored in page texts
    int stdfontsizeindex = 0;
    int underlinecolor = 0;
    double pointerxmm = 0, pointerymm = 0;
    bool flagshowhaikei = false;
    int haikeicolor = 0;
    bool flagshowwaku = false;
    int wakucolor = 0;
    double wakuwidthmm = 0;
    bool active = false;
};

// Rectangle (x1 < x2, y1 < y2).
struct trectangle {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double wakuwidthmm = 0;  // 0 or less: no frame and no fill
    double marumi = 0;       // corner radius
    int linecolor = 0, brushcolor = 0;
    int brushstyleno = 0;  // 0 solid, 1 clear, 2..7 hatches
    double hattisenhabamm = 0, hattipitchmm = 0;
    bool active = false;
};

// Ellipse inscribed in its box.
struct tellipse {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double wakuwidthmm = 0;
    int linecolor = 0, brushcolor = 0;
    int brushstyleno = 0;
    double hattisenhabamm = 0, hattipitchmm = 0;
    bool active = false;
};

// Table: row heights and column widths are fractions of the box, each followed by "$#&";
// cell texts row by row, each followed by "$%#".
struct thyou {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    int gyousuu = 0, retusuu = 0;
    QString rcolwidths, rrowheights;
    int totalwidths = 0, totalheights = 0;
    double wakumm = 0, senmm = 0, mojisizemm = 0;
    QString fontname, mojigun;
    bool active = false;
};

// Rows and columns a table may have; a stored count beyond is damage, refused when read.
constexpr int kMaxTableCount = 200;
inline bool table_counts_usable(const thyou& t) {
    return t.gyousuu >= 0 && t.gyousuu <= kMaxTableCount && t.retusuu >= 0 && t.retusuu <= kMaxTableCount;
}

// Image.
struct tgazou {
    double leftmm = 0, topmm = 0, widthmm = 0, heightmm = 0;
    double ratio = 0;
    int kaitenindex = 0;
    QString filename;
    bool flaghizuke = false, flagfilename_disp = false, flagfilename_prnt = false, flagwaku = false,
         flaggazouchanged = false;
    int rleft = -1, rtop = -1, rright = -1, rbottom = -1;
    bool flagellipse = false, flagstretch = false, flagmotosyasin = false;
    int brightness = 0;
    int haritukejun = 0, mediabangou = 0;
    bool flagdone = false, flagadjusted = false, active = false;
    // Run time only, never stored: the picture file whose load failure the screen drawing has
    // told, so that it is told once for the picture on this page.
    mutable QString loadfailuretold;
};

// One layer: slots 1..count, each holding an element.
template <class T>
class Layer {
public:
    int count() const { return static_cast<int>(slots_.size()); }
    // Element n (1..count), or nullptr outside the range.
    T* at(int n) const { return n >= 1 && n <= count() ? slots_[n - 1].get() : nullptr; }
    // Appends a new element at count + 1; nullptr when the layer is full.
    T* append() {
        if (count() >= kSlotsPerLayer) return nullptr;
        slots_.push_back(std::make_unique<T>());
        return slots_.back().get();
    }
    // Takes back the element appended last (temporary elements, cancelled dialogs).
    void dropLast() {
        if (!slots_.empty()) slots_.pop_back();
    }
    void clear() { slots_.clear(); }

private:
    std::vector<std::unique_ptr<T>> slots_;
};

// Ten layers of one element kind on one page; ll(1)..ll(10).
template <class T>
class LayeredPage {
public:
    Layer<T>& ll(int layer) { return layers_.at(checkedIndex(layer)); }
    const Layer<T>& ll(int layer) const { return layers_.at(checkedIndex(layer)); }
    // Element of layer/number, or nullptr when the layer or slot does not exist.
    T* element(int layer, int n) const {
        return layer >= 1 && layer <= kLayerCount ? layers_[layer - 1].at(n) : nullptr;
    }

private:
    static size_t checkedIndex(int layer) { return static_cast<size_t>(layer - 1); }
    std::array<Layer<T>, kLayerCount> layers_;
};

using tlinePage = LayeredPage<tline>;
using tmojiPage = LayeredPage<tmoji>;
using tsyamojiPage = LayeredPage<tsyamoji>;
using ttagyoumojiPage = LayeredPage<ttagyoumoji>;
using trectanglePage = LayeredPage<trectangle>;
using tellipsePage = LayeredPage<tellipse>;
using thyouPage = LayeredPage<thyou>;

// Images of one page: nn(1..nnsuu), no layers; the last image lies in front.
class tgazoupage {
public:
    int nnsuu() const { return static_cast<int>(nn_.size()); }
    tgazou* nn(int k) const { return k >= 1 && k <= nnsuu() ? nn_[k - 1].get() : nullptr; }
    tgazou* append() {
        if (nnsuu() >= kImagesPerPage) return nullptr;
        nn_.push_back(std::make_unique<tgazou>());
        return nn_.back().get();
    }
    void dropLast() {
        if (!nn_.empty()) nn_.pop_back();
    }
    void clear() { nn_.clear(); }

private:
    std::vector<std::unique_ptr<tgazou>> nn_;
};

// Field-by-field copies (suisentyou of a line is not copied).
void copy_line(const tline& source, tline& target);
inline void copy_moji(const tmoji& s, tmoji& t) { t = s; }
inline void copy_syamoji(const tsyamoji& s, tsyamoji& t) { t = s; }
inline void copy_rectangle(const trectangle& s, trectangle& t) { t = s; }
inline void copy_ellipse(const tellipse& s, tellipse& t) { t = s; }
inline void copy_hyou(const thyou& s, thyou& t) { t = s; }

// Selection key "%2d%5d" of layer and element number.
QString selection_key(int layer, int number);
// Layer and number of a selection key; false when the key is malformed.
bool decode_selectionkey(const QString& key, int& layer, int& number);

}  // namespace pe
