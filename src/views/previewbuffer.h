// A reduced page buffer beside the drawing's own pages: lines and one-line texts only. The
// browse form shows the selected photo's data on it without touching the drawing's pages,
// zoom or page setup.
#pragma once

#include "pageengine/engine.h"

#include <QImage>
#include <QPoint>
#include <QString>

namespace viewer {

class previewbuffer {
public:
    previewbuffer();

    int currentpagex = 0;
    int pagecountx = 0;
    double pixelpermmx = 0.0;
    double leftmmx = 0, topmmx = 0;

    // Reads a page text into page currentpagex; only its lines and one-line texts are kept.
    // Other kinds show "error#4321-1".."error#4321-6" per non-empty layer.
    bool make_byougagamen_from_stringx(bool flagpagechange, const QString& astring);
    void clearbyougayouso_subx(int pageno);
    void prepare_1_pagex(int pageno);
    void clearbyougayousox(int entryno);
    // Draws page 1 onto imagex (filled white first).
    void redrawx(QImage& imagex);
    QPoint convertmmtopixelx(int gazouno, double xx, double yy) const;

    // Loads page 1 from the program's "テンプレート/A4横-追加.dvrt" for a drawing image of
    // imageheight pixels; "error #9977" when the line has no "$#&$".
    void load_template(const QString& programfolder, int imageheight);

    pe::PageStore& store() { return engine_.store; }

private:
    void syncView();
    pe::Engine engine_;
};

}  // namespace viewer
