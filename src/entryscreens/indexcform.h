// The construction index screen "工事管理ﾃﾞｰﾀ入力" (INDEX_C data, screen 7 of the field engine).
#pragma once

#include "entryscreens/indexformbase.h"

namespace t4 {

class Txml_indexcForm : public TindexformBase<indexc_spec> {
    Q_OBJECT
public:
    explicit Txml_indexcForm(const EntryHost& host, QWidget* parent, Work& work);
    ~Txml_indexcForm() override;

    bool flagzg110done = false;
    // Every second: 発注年度 and 工事番号 back to a white background.
    QTimer Timer1;

    // Opens the work-type chooser for fields 7 and 8.
    void show_kousyukouhoukatasikiForm();
    // The CORINS import behind corinsButton; true when an export was chosen and read.
    bool corinsdata_torikomi();
    // Reads a chosen export into the screen (the import without its dialog).
    // False when the user kept what the import would drop.
    bool read_corins_export(const QString& path);
    void jyuusyoaddButtonClick_entity();
    void jyuusyodeleteButtonClick_entity();

    // The form that exists now, or null.
    static Txml_indexcForm* current();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showTimerTimer() override;
    void pageChanged(int page) override;
    QStringList sampleRow() const override;
    QDate sampleFrom() const override;
    QDate sampleTo() const override;
    int closeGuideEntry() const override { return 40; }
    int helpTopic() const override { return 7; }
    void importClick() override { corinsdata_torikomi(); }
    bool corinsCheck() override;

private:
    void contractorHint();
    void Timer1Timer();
};

// Shows the construction index screen modally over parent and returns whether its data changed.
// prepare sees the form before it is shown (the caller connects its signals there).
bool show_indexc_screen(const EntryHost& host, QWidget* parent, Work& work,
                        const std::function<void(Txml_indexcForm&)>& prepare = {});

}  // namespace t4
