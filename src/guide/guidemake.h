// Guide authoring: the table edits (insert, delete, copy of guides and courses, renumbering of
// the guides' page files), writing the guide file, and the authoring screen
// "オペレーションガイド作成" that joins every guide window when authoring is on.
#pragma once

#include "guidefile/guidefile.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace guide {

class TzguideForm;

// Table edits. Each returns false with a message when refused.
bool insert_guide(GuideTable& t, int course, int n, QString* message = nullptr);
// Removes guide n of the course and renumbers the page files "_guideNNN.txt" of pageFolder.
bool delete_guide(GuideTable& t, int course, int n, const QString& pageFolder, QString* message = nullptr);
bool copy_guide(GuideTable& t, int fromCourse, int fromGuide, int toCourse, int toGuide, QString* message = nullptr);
bool copy_course(GuideTable& t, int from, int to, bool move, QString* message = nullptr);
// Renumbers page files above n one down after guide n was removed (deleting n's own file).
bool renumber_page_files(const QString& pageFolder, int n, QString* message = nullptr);
QString page_folder();

// Writes the guide file (authoring only) and backs it up.
bool zsave_guidestring();

// Hooks of the guide window into the authoring screen.
void open_guidemakeform(TzguideForm* form);
void close_guidemakeform();
bool authoring_links_on();
void authoring_store_text(TzguideForm* form);
void authoring_mark_link(TzguideForm* form);
void authoring_mark_title(TzguideForm* form);
// Registers the step shown; with showAgain the guide is shown again afterwards.
void authoring_register(bool showAgain);
void authoring_insert_now();
void authoring_delete_now();

class TzguidemakeForm : public QWidget {
    Q_OBJECT
public:
    explicit TzguidemakeForm(QWidget* parent = nullptr);
    void loadFromGuide();
    void touroku_entity(bool showAgain);
    // 登録: registers the step shown and shows it again (failures as "Error #10685").
    void tourokuButtonClick();

    QPushButton *tourokuButton, *priorButton, *nextButton, *guidejumpButton, *guideinsertButton, *guidedeleteButton,
        *copyButton, *coursecopyButton, *coursemovebutton;
    QLineEdit *zcnoEdit, *jumpEdit, *fromEdit, *toEdit, *buttonEdit2;
    QComboBox *syuruiCB, *buttonCB, *lowerpanelcb;
    QComboBox* ComboBox[8];
    QLineEdit* wEdit[8];
    QLineEdit* hEdit[8];
    QRadioButton *linkOn, *linkOff, *itiLeft, *itiRight;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadControls();
    void jumpTo(int course, int guideno);
    void showError(const QString& text);
};

TzguidemakeForm* guidemakeform();

}  // namespace guide
