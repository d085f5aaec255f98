// Explanation windows of the CORINS, TECRIS and AGRIS code lists. The hint window opens them
// from its explanation button; each tells where the system's code tables are published and
// opens the system's web page.
#pragma once

#include "entryscreens/entryhost.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QPlainTextEdit;
class QPushButton;

namespace t4 {

class TMakatiButton;

// The three windows differ only by their texts and web page.
class TcodeexplanationDlg : public QDialog {
    Q_OBJECT
public:
    TcodeexplanationDlg(const QString& caption, const QString& buttonName, const QString& buttonCaption,
                        const QUrl& url, const QStringList& memo, const EntryHost& host, QWidget* parent);

    QPlainTextEdit* Memo1 = nullptr;
    TMakatiButton* homepageButton = nullptr;  // MakatiButton1 / MakatiButton2
    QPushButton* OKBtn = nullptr;
    QTimer showTimer;
    QUrl url;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    EntryHost host_;
};

class Txml_indexc_corinscodeDlg : public TcodeexplanationDlg {
    Q_OBJECT
public:
    explicit Txml_indexc_corinscodeDlg(const EntryHost& host, QWidget* parent = nullptr);
    ~Txml_indexc_corinscodeDlg() override;
    static Txml_indexc_corinscodeDlg* current();
};

class Txml_indexd_tecriscodeDlg : public TcodeexplanationDlg {
    Q_OBJECT
public:
    explicit Txml_indexd_tecriscodeDlg(const EntryHost& host, QWidget* parent = nullptr);
    ~Txml_indexd_tecriscodeDlg() override;
    static Txml_indexd_tecriscodeDlg* current();
};

class Txml_index_agriscodeDlg : public TcodeexplanationDlg {
    Q_OBJECT
public:
    explicit Txml_index_agriscodeDlg(const EntryHost& host, QWidget* parent = nullptr);
    ~Txml_index_agriscodeDlg() override;
    static Txml_index_agriscodeDlg* current();
};

// Memo texts of the three windows, one entry a line.
QStringList corins_explanation_lines();
QStringList tecris_explanation_lines();
QStringList agris_explanation_lines();

// Opens the window of one system ("CORINS", "TECRIS" or "AGRIS") modally and releases it.
void open_code_explanation(const EntryHost& host, const QString& system, QWidget* parent = nullptr);

}  // namespace t4
