// The palettes' lists in their edit mode, with a row added as the user adds one: the name and
// number cells, and the line type's lengths, take one line of pasted text.
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/linetypepalette.h"
#include "modalanswerer.h"
#include "singlelinecheck.h"
#include "testsupport.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(SingleLinePalettes, EveryCellEditorOfThePalettesTakesOneLine) {
    testsupport::TempDir tmp;
    testsupport::ModalAnswerer closeModals({});
    edlg::DialogHost host;
    host.programFolder = tmp.path() + QStringLiteral("/prog");
    const auto editRow = [](auto* palette) {
        palette->RadioButton2->click();
        palette->tuikaButton->click();
        QApplication::processEvents();
        return palette->sg->rowCount();
    };
    {
        auto* colours = edlg::TcolorDlg::open(host, nullptr, 1, {});
        ASSERT_GE(editRow(colours), 1);
        int editors = 0;
        const QStringList faults = testsupport::singleLineFaults(colours, QStringLiteral("colour palette"), &editors);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_GE(editors, 2);  // name and number
        delete colours;
    }
    {
        auto* types = edlg::TsensyuDlg::open(host, nullptr, true, {});
        ASSERT_GE(editRow(types), 1);
        int editors = 0;
        const QStringList faults = testsupport::singleLineFaults(types, QStringLiteral("line type palette"), &editors);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_GE(editors, 7);  // name and six lengths
        delete types;
    }
}
