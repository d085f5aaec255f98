// The index screens' own sample data, stored as the screens store it, pass the shipped rules.
#include "inputassist/corinscodes.h"
#include "inputassist/engine.h"
#include "entryscreens/indexdatasource.h"
#include "entry/indexmodel.h"
#include "entryscreens/sampledata.h"
#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "testsupport.h"
#include "programstate.h"
#include "recordedreport.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Loads the rule file and the code lists anew for each test; passes() then validates what a model
// has stored in the records, with dialogs and window collecting whatever is said.
class SampleValidation : public ::testing::Test {
protected:
    void SetUp() override {
        program.useFolder(dir.path(), dir.path() + "/exe");
        autoinput_tables().clear();
        ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", dialogs));
        fill_corins_code_lists(dialogs);
        // Problems in loading show up as boxes, so any box fails the set-up, and GoogleTest then
        // skips the test body.
        const QStringList boxes = dialogs.plains + dialogs.infos;
        ASSERT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    }
    void TearDown() override {
        autoinput_tables().clear();
    }
    // Validation of the stored record of the screen under the work type's guideline family.
    bool passes(int worktype, int screen, tdeliveryrecords& rec) {
        FieldEngine engine;
        // Integer division puts a design type and the construction type after it in one family: 0
        // and 1 give 0, 2 and 3 give 1, up to 8 and 9 giving 4.
        engine.kijyunkind = [worktype] { return worktype / 2; };
        // Emptied first so that last() belongs to this run; the copy kept in report lets the
        // caller print it when a check fails.
        window.reports.clear();
        const bool passed = check_form_input(engine, records_data_source(rec), screen, 0, QString(), &window, false);
        report = window.last();
        return passed;
    }

    testsupport::TempDir dir;
    testsupport::ProgramState program;
    QStringList report;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordedReport window;
};

}  // namespace

TEST_F(SampleValidation, ConstructionSampleOfEveryWorkTypePasses) {
    for (int wt : {1, 3, 5, 7, 9}) {
        tdeliveryrecords rec;
        tindexc_model m(rec);
        m.open(QDate(2024, 5, 7));
        m.put_sample(indexc_sample_row(wt), indexc_sample_fromdate(), indexc_sample_todate(), {});
        // The validation reads the records, not the model, so the sample has to be saved before
        // passes() is called.
        m.save_data();
        EXPECT_TRUE(passes(wt, 7, rec)) << wt << "\n" << report.join("\n").toStdString();
    }
}

TEST_F(SampleValidation, DesignWorkSampleOfEveryWorkTypePasses) {
    for (int wt : {0, 2, 4, 6, 8}) {
        tdeliveryrecords rec;
        tindexd_model m(rec);
        m.open(QDate(2024, 5, 7));
        m.put_sample(indexd_sample_row(wt), indexd_sample_fromdate(), indexd_sample_todate(),
                     QStringList{indexd_sample_memo(wt)});
        m.save_data();
        EXPECT_TRUE(passes(wt, 1, rec)) << wt << "\n" << report.join("\n").toStdString();
    }
}

TEST_F(SampleValidation, EmptyRequiredNameIsReported) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(QDate(2024, 5, 7));
    m.put_sample(indexc_sample_row(1), indexc_sample_fromdate(), indexc_sample_todate(), {});
    // Cleared between sample and save, so the stored record lacks 工事名称 and the report must name
    // it, indented by two spaces.
    m.edit[4].clear();
    m.save_data();
    EXPECT_FALSE(passes(1, 7, rec));
    EXPECT_TRUE(report.contains("  " + message_line("工事名称", "必須記入ですが未入力です。")))
        << report.join("\n").toStdString();
}
