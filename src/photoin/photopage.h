// The photo input screen as the photo intake windows reach it: page saving, the phrase panel,
// wheel paging, the undo button and the slots' pictures. The album's screen is one.
#pragma once

#include <QRect>

namespace t4 {

class PhotoPage {
public:
    // Stores the page shown into its records.
    virtual void save_currentpage(int tag) = 0;
    virtual void gokupanel_visible_false(bool force) = 0;
    // One page on (down) or back.
    virtual void wheelPage(bool down) = 0;
    virtual void disableModoru() = 0;
    // Screen rectangles (global coordinates) of slot s's photo and reference-drawing pictures;
    // empty when hidden or for no slot.
    virtual QRect slotPictureRect(int s) const = 0;
    virtual QRect slotDrawingRect(int s) const = 0;
    // The reference-drawing tab shown in slot s; 0 for no slot.
    virtual int slotDrawingTab(int s) const = 0;
    // Frames slot s alone (none for another number).
    virtual void frameSlot(int s) = 0;
    // Shortly, each slot's drawing picture goes under its drawing-title field.
    virtual void start_itisyuusei() = 0;

protected:
    ~PhotoPage() = default;
};

}  // namespace t4
