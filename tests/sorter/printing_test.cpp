#include "commonui/messages.h"
#include "commonui/printlines.h"
#include "modalanswerer.h"
#include "../sorterdata/recordingui.h"
#include "sorter/sorterforms.h"
#include "platformui/screenfit.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

// The final "-" sends the text to standard output. The result is empty if the tool cannot start or
// the PDF is missing, so the tests pair each "does not contain" check with a positive one on the
// same file.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class SorterPrinting : public ::testing::Test {
protected:
    // A printer choice that prints into a PDF of the temporary folder.
    t4::PrinterChooser printTo(const QString& pdf, bool accept = true) {
        // The path and the answer are captured by value, because the chooser outlives this call;
        // the counter is reached through the fixture.
        return [=, this](QPrinter& p, QWidget*) {
            ++dialogs;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return accept;
        };
    }
    // Counts cancelled choices too. It starts at 0 in each test, as gtest builds a new fixture
    // every time.
    int dialogs = 0;
    testsupport::TempDir tmp;
};

// Lines are separated by a bare carriage return with none at the end, so n gives exactly n lines.
QString numberedLines(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QString("行%1です").arg(i);
    return l.join('\r');
}

}  // namespace

TEST_F(SorterPrinting, BoxOffersPrintingFromTenLinesAndPrintsEveryLine) {
    const QString pdf = tmp.file("box.pdf");
    const t4::MessageBoxHost host = sorter::message_box_host(printTo(pdf));
    std::vector<bool> printShown;
    auto printAndClose = [&](QWidget* w) {
        auto* f = qobject_cast<t4::TmessageForm*>(w);
        printShown.push_back(f->printButton->isVisible());
        if (f->printButton->isVisible()) ModalAnswerer::click(w, "printButton");
        ModalAnswerer::click(w, "closeButton");
    };
    // One handler for each of the two boxes, used in order.
    ModalAnswerer answer({printAndClose, printAndClose});
    t4::show_messageform(numberedLines(9), host);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The heading plus 9 lines makes 10, the smallest count that shows the button.
    t4::show_messageform("＜＜操作要領＞＞\r" + numberedLines(9), host);
    EXPECT_EQ(printShown, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialogs, 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("＜＜操作要領＞＞")) << text.toStdString();
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(text.contains(QString("行%1です").arg(i))) << i;
}

TEST_F(SorterPrinting, FiftyLinesAJobAndHeadingsLarger) {
    const QString pdf = tmp.file("list.pdf");
    QStringList lines{"＜＜見出し＞＞"};
    for (int i = 2; i <= 60; ++i) lines << QString("本文%1").arg(i);
    sorter::printstringlist(lines, 20, nullptr, printTo(pdf));
    const QString first = pdfText(pdf), second = pdfText(tmp.file("list-2.pdf"));
    EXPECT_TRUE(first.contains("本文50"));
    EXPECT_FALSE(first.contains("本文51"));
    EXPECT_TRUE(second.contains("本文51"));
    EXPECT_TRUE(second.contains("本文60"));
    // The heading is drawn taller than a plain line.
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(20000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Searching for the word between ">" and "<" keeps 本文2 from matching 本文20. From there it steps
    // back to the opening tag and subtracts yMin from yMax.
    auto heightOf = [&](const QString& word) {
        const int at = html.indexOf(">" + word + "<");
        const int start = html.lastIndexOf("<word", at);
        const QString tag = html.mid(start, at - start);
        auto attr = [&](const QString& name) {
            const int i = tag.indexOf(name + "=\"") + name.size() + 2;
            return tag.mid(i, tag.indexOf('"', i) - i).toDouble();
        };
        return attr("yMax") - attr("yMin");
    };
    EXPECT_GT(heightOf("＜＜見出し＞＞"), heightOf("本文2") * 1.3);
}

// After the first 50 lines each job's counter starts again at 0: a later job holds 51 lines, its
// first drawn at starty, 5 mm above where the first job's first line stands (the main program's
// jobs hold 50 each).
TEST_F(SorterPrinting, LaterJobsStartTheirCounterAtZero) {
    const QString pdf = tmp.file("long.pdf");
    QStringList lines;
    // 102 lines split as 50, 51 and 1, so the third job holds 本文102 alone and no fourth file may
    // appear.
    for (int i = 1; i <= 102; ++i) lines << QString("本文%1").arg(i);
    sorter::printstringlist(lines, 20, nullptr, printTo(pdf));
    const QString first = pdfText(pdf), second = pdfText(tmp.file("long-2.pdf")), third = pdfText(tmp.file("long-3.pdf"));
    EXPECT_TRUE(first.contains("本文50") && !first.contains("本文51"));
    EXPECT_TRUE(second.contains("本文51") && second.contains("本文101")) << second.toStdString();
    EXPECT_FALSE(second.contains("本文102"));
    EXPECT_TRUE(third.contains("本文102")) << third.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.file("long-4.pdf")));
    auto top = [](const QString& file, const QString& word) {
        QProcess p;
        p.start("pdftotext", {"-bbox", file, "-"});
        p.waitForFinished(20000);
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        const int at = html.indexOf(">" + word + "<");
        const int start = html.lastIndexOf("<word", at);
        const QString tag = html.mid(start, at - start);
        const int i = tag.indexOf("yMin=\"") + 6;
        return tag.mid(i, tag.indexOf('"', i) - i).toDouble();
    };
    // PDF points per millimetre, about 2.83, so the 5 mm step is about 14.2 points. yMin grows
    // down the page, so the higher line has the smaller value.
    const double mm = 72 / 25.4;
    EXPECT_NEAR(top(pdf, "本文1") - top(tmp.file("long-2.pdf"), "本文51"), 5 * mm, 1.0);
    EXPECT_NEAR(top(tmp.file("long-2.pdf"), "本文52") - top(pdf, "本文1"), 0, 1.0);
}

TEST_F(SorterPrinting, CancelledDialogPrintsNothing) {
    const QString pdf = tmp.file("none.pdf");
    // The chooser sets the output file before it refuses, so a missing file shows that the refusal
    // itself stopped the job.
    sorter::printstringlist({"a", "b"}, 20, nullptr, printTo(pdf, false));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(SorterPrinting, PrinterFailureCarriesTheSorterNumber) {
    auto toMissingFolder = [&](QPrinter& p, QWidget*) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(tmp.file("no/such/folder/x.pdf"));
        return true;
    };
    try {
        sorter::printstringlist({"a"}, 20, nullptr, toMissingFolder);
        // Without this, a call that returned normally would pass the test unnoticed.
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Error #11175")) << e.what();
    }
}

// The sorter's information box (its frame) stands 10 pixels from the screen's left edge, centred vertically;
// the other programs' box is centred across.
TEST(SorterBoxes, InformationBoxStandsAtTheLeftCentredVertically) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        t4::MessageBoxHost host;
        bool left;
    } const cases[] = {{sorter::message_box_host(), true}, {t4::MessageBoxHost{}, false}};
    for (const Case& c : cases) {
        QPoint at;
        int height = 0, width = 0;
        ModalAnswerer answer({[&](QWidget* w) {
            auto* f = qobject_cast<t4::TmessageForm*>(w);
            // A failed assertion here leaves only the lambda; the height then stays 0 and the
            // check after the box stops the test.
            ASSERT_NE(f, nullptr);
            // Measured before the click, while the box is still on screen.
            const QRect frame = plat::framed(f);
            at = frame.topLeft();
            height = frame.height();
            width = frame.width();
            ModalAnswerer::click(w, "closeButton");
        }});
        t4::show_messageform(QStringLiteral("一行目\r二行目"), c.host);
        ASSERT_GT(height, 0);
        // Halving whole pixels rounds, for example 201 / 2 gives 100, hence the tolerance of 2.
        EXPECT_LE(std::abs(at.y() + height / 2 - screen.center().y()), 2) << at.y();
        if (c.left) EXPECT_EQ(at.x(), screen.x() + 10);
        else EXPECT_LE(std::abs(at.x() + width / 2 - screen.center().x()), 2) << at.x();
    }
}
