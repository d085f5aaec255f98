// The element dialogs, one class a kind, on the frame of dialogframe.h. Their widgets keep the
// names the page editor and the tests address them by.
#pragma once

#include "editor/editordialogs.h"
#include "editor/elementforms.h"
#include "elementdialogs/dialogframe.h"
#include "elementdialogs/linetypepalette.h"

#include <QGroupBox>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableWidget;
class QTextEdit;

namespace edlg {

class LineNumbers;

// A titled group of radio buttons with an item index (-1 when none is chosen).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr, int columns = 1);
    int itemIndex() const;
    void setItemIndex(int index);
signals:
    void clicked(int index);

private:
    QButtonGroup* group_;
};

// The font names offered for slanted texts: the ＭＳ names the platform maps, then every family.
QStringList slanted_font_names();

class TlinetokuDlg : public ElementDialog {
    Q_OBJECT
public:
    explicit TlinetokuDlg(QWidget* parent = nullptr);
    QLineEdit *startxmmEdit, *startymmEdit, *endxmmedit, *endymmedit, *widthmmEdit, *yalengthEdit, *yakakudoEdit;
    ColorPanel* colorPanel;
    LineTypePreview* sensyuImage;
    RadioGroup *sitengawaRadioGroup, *syuutengawaRadioGroup;
    QGroupBox* tokusyuGroupBox;
    QRadioButton *yajirusiRB1, *yajirusiRB2;
    ed::LineForm form() const;

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;

private:
    pe::tline* line() const;
    const pe::tline* firstSelected() const;
};

class TsyamojitokuDlg : public ElementDialog {
    Q_OBJECT
public:
    explicit TsyamojitokuDlg(QWidget* parent = nullptr);
    QLineEdit *mojiretuEdit, *leftmmEdit, *topmmEdit, *mojidakaedit, *kakudoEdit;
    QComboBox* fontnameCombobox;
    ColorPanel* colorPanel;
    RadioGroup* styleRadioGroup;
    ed::SyamojiForm form() const;

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;

private:
    pe::tsyamoji* element() const;
    const pe::tsyamoji* firstSelected() const;
};

// The rectangle and the ellipse dialogs.
class TboxtokuDlg : public ElementDialog {
    Q_OBJECT
public:
    TboxtokuDlg(bool ellipse, QWidget* parent = nullptr);
    const bool isEllipse;
    QLineEdit *leftmmEdit, *topmmEdit, *widthmmEdit, *heightmmEdit, *wakuwidthmmEdit, *marumiEdit, *hattipitchmmEdit,
        *hattisenhabammEdit;
    ColorPanel *linecolorPanel, *brushcolorPanel;
    QComboBox* brushstylecb;
    QWidget *hattiPanel1, *hattiPanel2;
    ed::BoxForm form() const;
    bool explode() override;

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;

private:
    void applyVisibility();
    template <class F>
    void withElement(F f) const;
    template <class F>
    void withFirst(F f) const;
};

class TmojitokuDlg : public ElementDialog {
    Q_OBJECT
public:
    explicit TmojitokuDlg(QWidget* parent = nullptr);
    // The dialog's own numbering: 0 new, 1 new in a series, 2 one text, 3 bulk.
    int mojitokumode = 2;
    QLineEdit *mojiretuEdit, *leftmmEdit, *topmmEdit, *widthmmEdit, *mojidakaedit;
    QLabel* widthLabel;
    QComboBox *fontnameCombobox, *modeComboBox;
    RadioGroup* styleRadioGroup;
    QCheckBox* underlineCheckBox;
    ColorPanel* colorPanel;
    // Single or continuous input of new texts (openings 0 and 1 only).
    QGroupBox* renzokuhenkouGroupBox;
    QRadioButton *renzokurb1, *renzokurb2;
    QComboBox* mojirenzokuinputcb;
    QLabel *guideMemo1, *guideMemo2;
    ed::MojiForm form() const;
    QString originaltext;
    double initialfontsizemm = 0, initialwidthmm = 0;
    // Continuous input chosen, and where its next text goes (ed::MojiRenzokuMode).
    bool continuousInput() const;
    int renzokuMode() const;
    // The dialog made ready for the next text of its series, already appended at (layer, number):
    // its place, an empty text, the input-mode group greyed; what else was chosen stays.
    void showNext(int layer, int number);

protected:
    void fill() override;
    void shownAgain() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;

private:
    pe::tmoji* element() const;
    const pe::tmoji* firstSelected() const;
    void chooseSingle();
    void chooseContinuous();
    // The input mode cannot change in the middle of a series.
    void lockSeriesGroup();
    void setCaption();
    int oldfontnamecombobox_itemindex_ = -1;
    bool flagshowing_ = true;
};

class TtagyoumojitokuForm : public ElementDialog {
    Q_OBJECT
public:
    explicit TtagyoumojitokuForm(QWidget* parent = nullptr);
    bool flag_fukidasi = false;  // a callout
    QTextEdit* RichEdit1;
    LineNumbers* lineNumbers;  // grey numbers of the first text lines
    QLineEdit *leftmmEdit, *topmmEdit, *widthmmEdit, *heightmmEdit, *pointerxmmEdit, *pointerymmEdit,
        *linewidthmmEdit, *spacemmEdit, *spacemm2Edit, *wakuwidthmmEdit;
    QGroupBox* pointerGroupBox;
    RadioGroup *fontnamerg, *ulrg, *haikeirg, *wakurg;
    QComboBox* fontsizecb;
    ColorPanel *colorPanel, *haikeicolorPanel, *wakucolorPanel;
    LineTypePreview* sensyuImage;
    ed::TagyouForm form() const;
    double leftmarginmm = 0, topmarginmm = 0;

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;

private:
    pe::ttagyoumoji* element() const;
    const pe::ttagyoumoji* firstSelected() const;
    void applyVisibility();
    void setEditorFont();
    void okLabelFix();
    QWidget *ulWidgets_, *haikeiWidgets_, *wakuWidgets_;
};

class ThyoutokuDlg : public ElementDialog {
    Q_OBJECT
public:
    explicit ThyoutokuDlg(QWidget* parent = nullptr);
    QLineEdit *leftmmEdit, *topmmEdit, *widthmmEdit, *heightmmEdit, *mojidakaedit, *retuEdit, *gyouEdit, *wakummEdit,
        *senmmEdit;
    QComboBox* fontnamecb;
    QTableWidget* sg;
    QGroupBox* gyouretuGroupBox;
    ed::HyouForm form() const;
    bool explode() override;

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    pe::thyou* element() const;
    void showfixedcells();
    void resizeGrid(int rows, int cols);
    void restoreRefusedCells(const pe::thyou& h);
    bool filling_ = false;
};

class TgazoutokuDlg : public ElementDialog {
    Q_OBJECT
public:
    explicit TgazoutokuDlg(QWidget* parent = nullptr);
    QLineEdit *gazoufilenameEdit, *leftmmEdit, *topmmEdit, *widthmmEdit, *heightmmEdit;
    QCheckBox* CheckBox1;  // aspect lock
    QPushButton* initializeButton;
    RadioGroup *kaitenradiogroup, *zengoRadioGroup, *haritukerg, *siyousyasinrg, *hizukeRadioGroup, *sotowakuRadioGroup,
        *filenameRadioGroup, *cutRadioGroup1, *cutRadioGroup2;
    QRadioButton *cutrb0, *cutrb1;
    QScrollBar* ScrollBar1;
    QLabel *brightnessLabel, *VImageKit1;
    QPushButton* brightnessButton;
    ed::GazouForm form() const;
    // The click on the file name: the reading guide, the file, its reduced copy and the new size.
    void chooseFile();
    double currentratio = 0.75;
    // The drag on the display, in display pixels (the mouse handlers call these).
    void dragStart(int x, int y);
    void dragMove(int x, int y);
    void drawRubber();
    void dragEnd();

protected:
    void fill() override;
    bool applyOne() override;
    bool applyBulk() override;
    bool storeStandard() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    pe::tgazou* element() const;
    void displayy();
    void setDxfControls(bool dxf);
    QImage picture_;
    int W_ = 0, H_ = 0;
    int X1_ = 0, Y1_ = 0, X2_ = 0, Y2_ = 0;
    bool dragging_ = false;
    bool inhibit_ = false;
};

// The one-line text dialogs of new texts, already appended at (layer, number) by the tool;
// callingMode is an ed::MojiCalling. OK fills the text in (the dialog is shown again while
// refused); the outcome tells whether continuous input was chosen and where its next text goes.
// A series placed below or to the right of the last text keeps its dialog from text to text, so
// the height, font, mode, colour, style and underline chosen carry over; the dialog is let go
// when the series ends (any result but OK, one text, or texts placed by the mouse).
class NewMojiDialogs {
public:
    NewMojiDialogs() = default;
    ~NewMojiDialogs();
    NewMojiDialogs(const NewMojiDialogs&) = delete;
    NewMojiDialogs& operator=(const NewMojiDialogs&) = delete;

    ed::MojiDialogOutcome open(pe::PageStore& store, int layer, int number, int callingMode, const DialogHost& host,
                               QWidget* parent = nullptr);
    // The dialog kept for the next text of a running series, or nullptr.
    TmojitokuDlg* seriesDialog() const { return series_.data(); }

private:
    QPointer<TmojitokuDlg> series_;
};

// One new text in a dialog of its own (NewMojiDialogs without a series to go on with).
ed::MojiDialogOutcome open_new_moji_dialog(pe::PageStore& store, int layer, int number, int callingMode,
                                           const DialogHost& host, QWidget* parent = nullptr);

// The guide shown before a picture file is chosen, while ガイド/画像ファイル読み込み reads 要.
class TgazouyomikomiguideDlg : public QDialog {
    Q_OBJECT
public:
    explicit TgazouyomikomiguideDlg(const DialogHost& host, QWidget* parent = nullptr);
    QCheckBox* CheckBox1;  // 今後この画面を表示しない
    QPushButton *OKBtn, *cancelButton, *helpPanel;

private:
    DialogHost host_;
};
// Shows the guide when it is wanted; true when it was not wanted or was confirmed. A ticked
// check box writes 否 so that it is not shown again.
bool run_image_reading_guide(const DialogHost& host, QWidget* parent);

}  // namespace edlg
