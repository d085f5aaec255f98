// "この関連の国交省のＱ＆Ａを見る": the ministry's Q&A on work types, five pages: the pictures
// bmps/国土交通省Q&A1.bmp .. 5 beside the program when present, else the shipped text pages
// qa/国土交通省Q&A1.html .. 5, loaded when the window first shows. Handlers carry their numbers:
// creation 11063, show 11064, the reference buttons MakatiButton1..4 11065..11068.
#pragma once

#include "commonui/weblink.h"

#include <QDialog>

class QComboBox;
class QTabWidget;

namespace t4 {

class Tq_aForm : public QDialog {
    Q_OBJECT
public:
    // The reference pages open through openUrl (empty: the desktop's browser).
    explicit Tq_aForm(QWidget* parent = nullptr, const UrlOpener& openUrl = {});
    QTabWidget* PageControl1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // hidden: the pages by name, the first one shown

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadPage(int i);
    QString ministry_;
    bool loaded_ = false;
};

void show_q_aform(QWidget* parent);

}  // namespace t4
