// The detail pages in the viewer: the main window's photo-detail and drawing-detail requests
// (each run 300 ms later, as the mouse has let go), the page window's 戻/る and turn buttons.
#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace viewer {

class TmainForm;

class DetailPages : public QObject {
    Q_OBJECT
public:
    explicit DetailPages(TmainForm& form);

    QTimer* showsyasinsyousaiTimer;
    QTimer* showfukajyouhousyousaiTimer;
    bool frombrowse = false;  // the photo detail page was opened from the browse form

    // A photo was asked for enlarged (right click on a page, double click in the browse form).
    void request_photo_detail(const QString& path);
    // An additional-information entry of the photo detail page was picked.
    void request_drawing_detail(int fukano);
    void showsyasinsyousaiTimerTimer();
    void showfukajyouhousyousaiTimerTimer();
    void modoruMakatiButtonClick();
    // The picture a turn button shows: the detail page's picture.
    QString chosen_picture() const;

private:
    TmainForm& form_;
};

// Installs the detail pages on the main window (owned by it).
DetailPages* install_detail_pages(TmainForm& form);

}  // namespace viewer
