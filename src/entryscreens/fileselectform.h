// "＜ファイル選択＞サブ画面": the documents of one delivery document kind and the files linked to
// each of them (or, for the drawing kinds, the drawing files themselves). In file mode documents
// are added, renamed, deleted and reordered and files are linked by drag and drop from a folder
// browser; in data-input mode the kind's data screen stands beside the shrunken window.
#pragma once

#include "entry/documentlists.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/screenreport.h"
#include "ledger/work.h"

#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace t4 {

class FolderTreeModel;
class TMakatiButton;
class TdataScreen;

// A list box that takes drops from the list boxes of its window and hands them on.
class TdropListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    // source, the row dropped on (count() below the last row).
    std::function<void(QListWidget* source, int row)> dropped;
    std::function<bool(QListWidget* source)> accepts;
    // The row the keyboard made current: a list box's click answers the keys as well.
    std::function<void(int row)> keyed;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

// What the selection screen needs from the program for the drawing kinds; it hands it on to
// the drawing data screen. The program always fills it (its wiring check names it).
struct FileSelectHost {
    // The SAF and raster file window of a drawing: edits `files` (full paths, SAF file first)
    // under the SXF version field's rules; true when the user accepted.
    std::function<bool(QWidget* parent, QStringList& files, const QString& sxfVersion)> drawing_attachments;
};

class TfileselectForm : public QDialog {
    Q_OBJECT
public:
    // The screen tells `work` of its changes and shows the records again when someone else
    // changed them.
    TfileselectForm(const EntryHost& host, Work& work, int kind, QWidget* parent = nullptr, FileSelectHost files = {});
    ~TfileselectForm() override;

    int kind() const { return kind_; }
    // The delivery records the screen edits.
    tdeliveryrecords& records() const { return records_; }
    tdocumentlist* documents() { return list_.get(); }
    TdataScreen* dataScreen() const;
    bool inDataMode() const { return datamode_; }

    // Screen state.
    QString fileselectfoldername;
    int clistbox2_itemindex = -1;
    int clistbox3_itemindex = -1;
    QStringList fileselect_filelist;

    // Controls.
    QWidget* topPanel = nullptr;
    QWidget* leftPanel = nullptr;
    QWidget* rightPanel = nullptr;
    QTreeView* ShellTreeView1 = nullptr;
    FolderTreeModel* folderModel = nullptr;
    TdropListBox* ListBox1 = nullptr;
    QComboBox* fileselectComboBox = nullptr;
    QPushButton* allpasteBtn = nullptr;
    QGroupBox* syoruiGroupBox = nullptr;
    TdropListBox* ListBox3 = nullptr;
    QGroupBox* fileGroupBox = nullptr;
    TdropListBox* ListBox2 = nullptr;
    QGroupBox* specGroupBox = nullptr;
    TdropListBox* specListBox = nullptr;
    QPushButton* tuikaButton2 = nullptr;
    QPushButton* renameButton2 = nullptr;
    QPushButton* deleteButton2 = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* helpPanel1 = nullptr;
    QFrame* tuikaPanel = nullptr;
    QLabel* tuikaCaption = nullptr;
    QLabel* tuikaPrompt = nullptr;
    QLineEdit* tuikanameEdit = nullptr;
    QFrame* renamePanel = nullptr;
    QLabel* renameCaption = nullptr;
    QLineEdit* henkouzenEdit = nullptr;
    QLineEdit* henkougoEdit = nullptr;
    TMakatiButton* MakatiButton1 = nullptr;
    TMakatiButton* MakatiButton2 = nullptr;
    TMakatiButton* MakatiButton4 = nullptr;
    QTimer dirchangeTimer;
    QTimer showTimer;

    // Operations.
    void fileselectform_show();
    int getsyoruino(int indexx);
    void syorui_numbering();
    void set_xmlfilelist_listbox2();
    void updatedata();
    bool new_inputcheck_and_formrelease(const QString& syoruimei);
    void refreshfilelistbox1();
    QStringList rows() const;

    // Folder listing.
    void selectFolder(const QString& folder);
    void dirchangeTimerTimer();
    void fileselectComboBoxChange(int index);

    // Drops and list buttons; `row` is the row dropped on, count() for below the last row.
    void dropOnListBox2(QListWidget* source, int row);
    void dropOnListBox3(QListWidget* source, int row);
    void dropOnSpecListBox(QListWidget* source, int row);
    void allpasteBtnClick();
    void deleteButtonClick();
    void Button2Click();

    // Documents.
    void tuikaButton2Click();
    void tuikaOkClick();
    void renameButton2Click();
    void renameOkClick();
    void deleteButton2Click();
    void ListBox3Click(int row);
    void ListBox2Click(int row);

    // Modes and closing.
    void MakatiButton1Click();
    void MakatiButton2Click();
    void MakatiButton4Click();
    void okButtonClick();
    // Runs act with an open data screen moved off the screen, then puts it back.
    void withDataScreenAside(const std::function<void()>& act);

signals:
    // The documents, their files or a data screen beside changed the work's data.
    void modified();

protected:
    void reject() override {}  // Esc does not close it: 入力完了 or the close box does
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    int getsyoruino_entity(int indexx);
    void moveRows_entity(QListWidget* box, QStringList* paths, int t);
    void placeSideBySide_entity();
    bool oneDocumentSelected();
    QString markedName(const QListWidgetItem* item) const;
    void moveRows(QListWidget* box, QStringList* paths, int t);
    void setModeColours(bool data);
    void releaseDataScreen();
    void placeSideBySide();
    void listFolderOfFirstFile();
    void markModified();
    QString drawingName(int row) const;
    void followWork();

    EntryHost host_;
    ScreenReport report_{host_.report, host_.dialogs()};
    Work& work_;
    tdeliveryrecords& records_;
    int kind_;
    FileSelectHost files_;
    std::unique_ptr<tdocumentlist> list_;
    QPointer<TdataScreen> dataScreen_;
    bool datamode_ = false;
    bool telling_ = false;    // the screen's own change coming back from the work
    bool following_ = false;  // showing the work's records again: no checks of the data left
    int fileWidth_ = 776;
};

// Check of a document name typed into the add or rename panel: empty when it may be used,
// else the message. `rows` are the names of the list (a rename compares with all of them).
QString document_name_problem(const QString& name, const QStringList& rows, int limit, bool rename);

// Opens the selection screen of a kind modally over `parent` and frees it afterwards. prepare
// sees the form before it is shown (the caller connects its signals there).
void show_file_selection(const EntryHost& host, QWidget* parent, int kind, const FileSelectHost& files, Work& work,
                         const std::function<void(TfileselectForm&)>& prepare = {});

}  // namespace t4
