// Template registration of the page editor (ﾃﾝﾌﾟ保存): the dialog asking where the page shown is
// registered, and the command that names and writes the template file.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace ed {
class DrawingDoc;
}

namespace viewer {

class TtemplateDlg : public QDialog {
    Q_OBJECT
public:
    explicit TtemplateDlg(QString programfolder = {}, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox* cb1;
    QCheckBox* cb2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* Panel1;

    // Closes with OK only while cb1 is ticked; otherwise says why and stays open.
    void OKBtnClick();
    void Panel1Click();

private:
    QString programfolder_;
};

inline const QString kNothingTicked =
    QStringLiteral("どこにもチェックマークが付いていませんので、この操作は無効です。");
inline const QString kStartTemplateMustBeTicked = QStringLiteral(
    "\"＜スタート＞画面で表示される標準テンプレートとして登録する\"にはいつもチェックマークが付いていなければいけません。");

struct TemplateRegistration {
    QString templatefolder;  // created when missing
    QString programfolder;   // help pages
    QWidget* parent = nullptr;
    // The page kept in sight beside the save dialog; unset: the parent.
    QWidget* page = nullptr;
    // The registration dialog; unset: TtemplateDlg. Returns false on cancel, else cb1 and cb2.
    std::function<bool(bool& cb1, bool& cb2)> askWhere;
    // The save dialog from a proposed path; an empty result cancels. Unset: a file dialog at the
    // left of the screen with the page window beside it (t4::save_file_name_beside).
    std::function<QString(const QString& proposed)> askFileName;
    // Yes/no question; unset: the program's question box.
    std::function<bool(const QString& text)> askYesNo;
};

// Registers the page shown as a template; true when something was written or kept.
bool templatetourokuPanelClick(ed::DrawingDoc& doc, const TemplateRegistration& how);

}  // namespace viewer
