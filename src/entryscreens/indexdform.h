// The design-work index screen "業務管理ﾃﾞｰﾀ入力" (INDEX_D data, screen 1 of the field engine).
#pragma once

#include "entryscreens/indexformbase.h"
#include "entry/tecrisimport.h"

namespace t4 {

class Txml_indexdForm : public TindexformBase<indexd_spec> {
    Q_OBJECT
public:
    explicit Txml_indexdForm(const EntryHost& host, QWidget* parent, Work& work);
    ~Txml_indexdForm() override;

    bool flagzg130done = false;

    // The TECRIS import behind tecrisButton; true when data were read.
    bool tecrisdata_torikomi();
    // Reads the export file and TECRIS.FD into the screen; true when it returns normally.
    bool readtecrisdata_from_selectedfile(const QString& afilename);
    // The keyword text of a code, or empty.
    void getkeyword_kanji(const QString& akeyword, QString& result);

    static Txml_indexdForm* current();

protected:
    void formShowSteps() override;
    void showTimerTimer() override;
    void pageChanged(int page) override;
    QStringList sampleRow() const override;
    QDate sampleFrom() const override;
    QDate sampleTo() const override;
    QStringList sampleMemo() const override;
    int closeGuideEntry() const override { return 41; }
    int helpTopic() const override { return 50; }
    void importClick() override { tecrisdata_torikomi(); }
};

bool show_indexd_screen(const EntryHost& host, QWidget* parent, Work& work,
                        const std::function<void(Txml_indexdForm&)>& prepare = {});

// The main window's entry: the construction or design-work index screen; prepare as above.
void show_index_screen(const EntryHost& host, QWidget* parent, Work& work, bool design,
                       const std::function<void(TindexformSignals&)>& prepare = {});

}  // namespace t4
