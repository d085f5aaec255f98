// Pages to print and the PDF they print to, for the viewer's printing tests.
#pragma once

#include "pageengine/engine.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace printpages {

// `count` pages, each one line "PAGE-n" in layer 1.
inline void pages(pe::Engine& e, int count) {
    e.store.clearbyougayouso();
    e.store.pagecount = count;
    for (int pg = 1; pg <= count; ++pg) {
        e.store.prepare_1_page(pg);
        pe::tmoji* m = e.store.page(pg)->moji->ll(1).append();
        m->leftmm = 30;
        m->topmm = 30;
        m->widthmm = 60;
        m->fontsizemm = 8;
        m->fontname = QStringLiteral("ＭＳ ゴシック");
        m->text = QStringLiteral("PAGE-%1").arg(pg);
        m->active = true;
    }
    e.store.currentpage = 1;
}

// pages(), each page also holding the picture p<n>.jpg in an 80×60 mm box.
inline void pagesWithPictures(pe::Engine& e, int count) {
    pages(e, count);
    for (int pg = 1; pg <= count; ++pg) {
        pe::tgazou* g = e.store.page(pg)->gazou->append();
        g->leftmm = 40;
        g->topmm = 60;
        g->widthmm = 80;
        g->heightmm = 60;
        g->filename = QStringLiteral("p%1.jpg").arg(pg);
        g->active = true;
    }
}

inline bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// What `program` writes to its standard output.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline void pdfPrinter(QPrinter& printer, const QString& path, QPageLayout::Orientation o = QPageLayout::Portrait) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(o);
}

}  // namespace printpages
