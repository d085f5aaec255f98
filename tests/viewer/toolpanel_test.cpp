// The tool panel of the editor build: its controls scaled to a screen wider than 1024 pixels, and
// every caption whole, nothing over anything else, on the screens of the tours.
#include "ownfolders.h"
#include "pageengine/message.h"
#include "platform/pathutil.h"
#include "platformui/screenfit.h"
#include "testsupport.h"
#include "viewer/editorform.h"
#include "viewer/editorstart.h"
#include "viewer/formscale.h"
#include "viewer/shellrules.h"
#include "viewer/toolpanel.h"
#include "viewer/viewersettings.h"
#include "waitfor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

QString logText() {
    QFile f(folders().logfilename);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A form laid out by hand, as the scaling finds it.
TEST(ScaleFormControls, PositionsSizesAndFontsWithTheSevenPointFloor) {
    testsupport::OwnViewerFolders own;
    QWidget form;
    form.resize(300, 300);
    auto font = [](QWidget* w, int points) {
        QFont f = w->font();
        f.setPointSize(points);
        w->setFont(f);
    };
    auto* label = new QLabel(QStringLiteral("ラベル"), &form);
    label->setGeometry(10, 20, 100, 30);
    font(label, 9);
    auto* button = new QPushButton(QStringLiteral("ボタン"), &form);
    button->setGeometry(40, 60, 80, 24);
    font(button, 10);
    auto* check = new QCheckBox(QStringLiteral("チェック"), &form);
    check->setGeometry(40, 100, 80, 20);
    font(check, 10);
    const struct {
        double w, h;
        QRect label, button;
        int labelPoints, buttonPoints;
    } cases[] = {
        // 9 × 0.5 = 4.5 rounds to 4 (halves to even), raised to 7; 10 × 0.5 = 5, also 7.
        {0.5, 2.0, QRect(5, 40, 50, 60), QRect(20, 120, 40, 48), 7, 7},
        // 9 × 1.25 = 11.25 → 11; 10 × 1.25 = 12.5 → 12.
        {1.25, 1.5, QRect(12, 30, 125, 45), QRect(50, 90, 100, 36), 11, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        label->setGeometry(10, 20, 100, 30);
        font(label, 9);
        button->setGeometry(40, 60, 80, 24);
        font(button, 10);
        scale_form_controls(&form, c.w, c.h);
        EXPECT_EQ(label->geometry(), c.label);
        EXPECT_EQ(button->geometry(), c.button);
        EXPECT_EQ(label->font().pointSize(), c.labelPoints);
        EXPECT_EQ(button->font().pointSize(), c.buttonPoints);
        // Check boxes are not among the controls scaled.
        EXPECT_EQ(check->geometry(), QRect(40, 100, 80, 20));
        EXPECT_EQ(check->font().pointSize(), 10);
    }
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("factorw=   0.500 factorh=   2.000 "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("factorw=   1.250 factorh=   1.500 "))) << log.toStdString();
}

// A control inside a group box is scaled once, not again through the font the box gives it.
TEST(ScaleFormControls, ControlsInsideScaledControlsAreScaledOnce) {
    testsupport::OwnViewerFolders own;
    QWidget form;
    QFont big = form.font();
    big.setPointSize(8);
    form.setFont(big);
    auto* box = new QGroupBox(QStringLiteral("枠"), &form);
    auto* inner = new QLabel(QStringLiteral("中"), box);
    auto* outer = new QLabel(QStringLiteral("外"), &form);
    scale_form_controls(&form, 2.0, 1.0);
    EXPECT_EQ(outer->font().pointSize(), 16);
    EXPECT_EQ(inner->font().pointSize(), 16);
    EXPECT_EQ(box->font().pointSize(), 16);
}

class ToolPanelScreen : public ::testing::Test {
protected:
    void SetUp() override { told_ = pe::setMessageSink([this](const QString& t) { messages_ << t; }); }
    void TearDown() override { pe::setMessageSink(told_); }
    testsupport::OwnViewerFolders own_;
    testsupport::TempDir tmp_;
    QStringList messages_;
    pe::MessageSink told_;
};

// The editor's window as the program places it: at 1024 × 768 the panel is as laid out; wider,
// its controls are scaled to its room (on one as short as 768, where the scaled captions would
// not fit, it stays as laid out). Either way every caption is whole, every control inside the
// panel, none over another, and the panel inside the window, which it needs no taller.
TEST_F(ToolPanelScreen, EveryControlIsWholeAndAloneAtTheScreensSize) {
    TeditorForm form(tmp_.file(QStringLiteral("prog")));
    const QRect area = plat::work_area();
    plat::place_inside_screen(&form, mainwindow_size(area.width(), area.height()).shrunkBy(plat::frame_margins(&form)));
    form.pageFormat = [](pe::PageStore& st, bool) {
        st.paperwidthmm = 297;
        st.paperheightmm = 210;
        return true;
    };
    form.startUi.run = [](TstartDlg& d) {
        d.RB4->setChecked(true);
        return int(QDialog::Accepted);
    };
    form.show();
    ASSERT_TRUE(form.show_startdlg());
    TbmenuForm* panel = form.bmenuForm;
    // Framed and shown by the window system (at once on the offscreen screen).
    ASSERT_TRUE(testsupport::waitFor([&] {
        return form.windowHandle() && form.windowHandle()->isExposed() && panel->testAttribute(Qt::WA_LaidOut);
    }));
    QApplication::processEvents();

    const QRect screen = panel->screen()->geometry();
    EXPECT_EQ(logText().contains(QStringLiteral("factorw=")), screen.width() > 1030);
    if (screen.width() <= 1030) {
        EXPECT_EQ(panel->layerpanel[1]->height(), 22);
    } else if (screen.height() >= 1000) {
        EXPECT_GT(panel->layerpanel[1]->height(), 22);  // laid out 22 pixels high for 774
        EXPECT_GE(panel->panels.at(ed::Panel::line)->font().pointSize(), 9);
    }

    const QRect inside = panel->rect();
    std::vector<QWidget*> shown;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w)))
            shown.push_back(w);
    ASSERT_GT(shown.size(), 40u);
    auto where = [&](QWidget* w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
    for (QWidget* w : shown) {
        const std::string name = w->objectName().toStdString();
        EXPECT_TRUE(inside.contains(where(w))) << name;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        const int need = w->fontMetrics().horizontalAdvance(text);
        const int room = qobject_cast<QRadioButton*>(w) ? w->width() - 20 : w->contentsRect().width();
        EXPECT_LE(need, room) << name << " 「" << text.toStdString() << "」";
        EXPECT_LE(w->fontMetrics().height(), w->height()) << name;
        for (QWidget* other : shown) {
            if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other)) continue;
            EXPECT_FALSE(where(w).intersects(where(other))) << name << " / " << other->objectName().toStdString();
        }
    }
    // The panel needs no more height than the window gives it.
    EXPECT_LE(panel->layout()->totalMinimumSize().height(), panel->height());
    const QRect panelInWindow(panel->mapTo(&form, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(form.rect().contains(panelInWindow));
    EXPECT_TRUE(area.contains(plat::framed(&form)));

    const QString shots = qEnvironmentVariable("TESSEL_SHOT_DIR");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots + QStringLiteral("/tool_panel_") + qEnvironmentVariable("TESSEL_SCREEN_SIZE", QStringLiteral("default")) +
            QStringLiteral(".png"));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

}  // namespace
