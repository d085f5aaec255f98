// The start dialog of the editor build: the previous drawing, a drawing of the document folder,
// a new drawing from a template or an empty new drawing, with a preview of the choice; and
// run_editor_start_dialog, which shows it and opens or begins the drawing chosen.
#pragma once

#include "pageengine/engine.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace ed {
class DrawingDoc;
class NetLocks;
}

namespace viewer {

inline const QString kOtherFileEntry = QStringLiteral("下記以外のファイル");
inline const QString kNoPreviousFile = QStringLiteral("前回のファイルが存在しません。");

class TstartDlg : public QDialog {
    Q_OBJECT
public:
    // currentfilename: the previous drawing; templatefolder: the .dvrt files offered;
    // documentfolder: the .dvr files offered.
    TstartDlg(QString currentfilename, QString templatefolder, QString documentfolder, QString programfolder = {},
              QWidget* parent = nullptr);

    QRadioButton* RB1;
    QRadioButton* RB2;
    QRadioButton* RB3;
    QRadioButton* RB4;
    QListWidget* ListBox1;  // templates
    QListWidget* ListBox2;  // drawings of the document folder
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* filenameLabel;
    QLabel* Image1;  // the preview
    QPushButton* nextButton;
    QPushButton* cancelButton;
    QPushButton* helpPanel;
    QTimer* showTimer;
    QTimer* shownTimer;
    QTimer* listbox2clickedTimer;
    bool flagfirst = true;

    static constexpr int kPreviewWidth = 721;
    static constexpr int kPreviewHeight = 529;
    QWidget* chooser_ = nullptr;
    // The templates the user registered, listed beside those of templatefolder; none when empty.
    QString usertemplatefolder;

    void RB1Click();
    void RB2Click();
    void RB3Click();
    void RB4Click();
    void ListBox1Click();
    void ListBox2Click();
    void showTimerTimer();
    // Previews the first page text of a template or drawing's first line.
    void openn_template(const QString& afilename);
    // Previews the current page of a drawing file.
    void showw(const QString& afilename);
    void clearPreview(const QString& why = {});

    bool wide() const { return wide_; }
    const QString& currentfilefolder() const { return documentfolder_; }
    // The template or drawing chosen in its list ("" when none).
    QString selectedTemplate() const;
    QString selectedDrawing() const;
    // The page the preview shows.
    pe::Engine preview;
    QImage previewImage;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setWide(bool wide);
    void fitAndDraw();

    QString currentfilename_, templatefolder_, documentfolder_, programfolder_;
    QWidget* previewColumn_ = nullptr;
    bool wide_ = true;
};

struct EditorStart {
    pe::Engine* engine = nullptr;
    ed::DrawingDoc* doc = nullptr;
    ed::NetLocks* locks = nullptr;
    QString programfolder;
    QString templatefolder;  // programfolder + "/テンプレート" by default
    QString usertemplatefolder;  // the user's registered templates, listed too; none when empty
    QWidget* parent = nullptr;
    // 環境設定/currentfile保存場所; unset: read from the settings file.
    std::function<QString()> documentfolder;
    // The page format dialog of a new empty drawing; true on OK. Unset: the paper kept as it is.
    std::function<bool()> pageFormat;
    // Shows the page window with the drawing.
    std::function<void()> show_byouga;
    // The file dialog of a drawing to open, starting in a folder; "" cancels. Unset: a file dialog.
    std::function<QString(const QString& folder)> askOpenFile;
    // Runs the dialog; unset: exec().
    std::function<int(TstartDlg&)> run;
};

enum class EditorStartResult { started, quit };

// Shows the start dialog until a drawing is opened or begun (started) or the user ends the
// program (quit: the caller closes the main window). A document held by another computer whose
// lock question was cancelled, or one that cannot be read, brings the dialog back.
EditorStartResult run_editor_start_dialog(const EditorStart& how);

}  // namespace viewer
