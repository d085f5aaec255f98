// "この関連の国交省のＱ＆Ａを見る": the ministry's Q&A on work types, five pages: the pictures
// bmps/国土交通省Q&A1.bmp .. 5 beside the program when present, else the shipped text pages
// qa/国土交通省Q&A1.html .. 5.
#pragma once

#include "commonui/weblink.h"

#include <QDialog>

class QTabWidget;

namespace t4 {

class Tq_aForm : public QDialog {
    Q_OBJECT
public:
    // The reference pages open through openUrl (empty: the desktop's browser).
    explicit Tq_aForm(QWidget* parent = nullptr, const UrlOpener& openUrl = {});
    QTabWidget* PageControl1;
};

void show_q_aform(QWidget* parent);

}  // namespace t4
