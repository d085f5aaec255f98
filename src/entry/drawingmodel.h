// The data of one drawing as its data screen shows it, without a window: the 26 fields, the
// shown entry of each of the three groups (reference points in latitude and longitude, in plane
// coordinates, new layers) and the attached SAF and raster files. The screen copies its widgets
// into `screen` before each operation and back afterwards.
//
//   tdrawing_model m(records);           // works on the list records.drawing_list_mode selects
//   m.load(n);                           // drawing slot n
//   m.screen.edit[16] = "0352250";       // typed
//   m.add(tdrawing_model::latlong);      // the shown entry kept, an empty one appended and shown
//   m.save();                            // into the drawing's `edits`
#pragma once

#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace t4 {

class tdrawing_model {
public:
    enum tgroup { latlong = 0, plane = 1, layer = 2 };

    explicit tdrawing_model(tdeliveryrecords& records);

    tdrawing_screen screen;              // edit[1..26] and myrasterlist
    std::array<int, 3> current{};        // shown entry of each group, 0-based
    std::function<void()> modified;      // the project is marked modified after each save

    tdrawingdata* drawing() const { return cur_; }
    int slot() const { return n_; }

    // Loads drawing slot n of the current list (nothing shown when the slot is empty).
    void load(int n);
    // Unpacks a drawing string into the screen, the groups and the file list; every group keeps
    // at least one entry and shows its first.
    void unpack(const QString& edits);
    // The shown entries into their groups, then the drawing's `edits` rebuilt.
    void save();
    // The string save() would store.
    QString pack();

    int count(tgroup g) const;
    // The fields of a group (16-17, 18-20, 21-22).
    static QList<int> fields(tgroup g);
    // The shown fields into the current entry.
    void store(tgroup g);
    // Shows entry i (the shown one stored first).
    void show(tgroup g, int i);
    // Appends an empty entry and shows it; false when the group is full.
    bool add(tgroup g);
    // Puts an empty entry at the current position and shows it; false when the group is full.
    bool insert(tgroup g);
    // Removes the current entry (the later ones move up); the only entry is emptied instead.
    void remove(tgroup g);

    // Sample values: row 1 for work types 2 and 3, row 0 otherwise; fields 2 and 6 by list
    // (0 DRAWING, 1 DRAWINGS, 2 DRAWINGF). The groups start again with one entry each.
    void sample(int list, int worktype);
    // Empties the three groups of the drawing.
    void clear_memory();
    // Copies field `field` of `previousEdits` (the drawing one row above) into the screen; a
    // list field gives its first item. The message to show, or empty when copied.
    QString copy_from_previous(int field, const QString& previousEdits, bool firstRow);

private:
    std::vector<QString*> slots_of(tgroup g, size_t i);
    size_t size_of(tgroup g) const;
    void show_values(tgroup g);

    tdeliveryrecords& records_;
    tdrawingdata* cur_ = nullptr;
    int n_ = 0;
};

// The check of a drawing's attached files before they go back to the drawing screen: at most
// one SAF file, and at most 9 raster files (".jpg", ".tif") when the SXF version field reads
// "3.x", otherwise at most 1. The accepted list has the SAF file first, then the raster files
// in their order; other files are left out and named in `unknown`.
struct tattachment_check {
    bool ok = false;
    QString message;       // why not, when !ok
    QStringList files;     // the accepted list
    QStringList unknown;   // neither SAF nor raster
};
tattachment_check check_drawing_attachments(const QStringList& rasterlist, const QString& sxfVersionField);

}  // namespace t4
