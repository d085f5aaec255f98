// Thumbnail printing from the photo list to a PDF, read back with poppler's tools: page counts,
// the order of sheets and copies, and where each picture lands on the paper.
#include "common/oneatatime.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/work.h"
#include "modalanswerer.h"
#include "platform/errorchain.h"
#include "photoinhostfixture.h"
#include "photoin/photolist.h"
#include "photoin/thumbprintform.h"
#include "settingsfixture.h"
#include "testjpeg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Layout geometry in mm: columns, rows, picture width, left edge of column 1, column gap, row gap.
struct Geometry {
    int columns, rows;
    double width, left, columnGap, rowGap;
};
// The index is the layout number that the tests also set in the dialog's maisuucb, so the order of
// the rows must match that list: 2 is two columns by four rows, 4 is four by eight, 8 is eight by
// thirteen.
const Geometry kGeometry[] = {
    {1, 2, 160, 32.5, 19, 10}, {1, 3, 107, 59.0, 19, 6.5}, {2, 4, 78, 25.0, 19, 8},
    {3, 6, 47, 25.0, 17, 9.4}, {4, 8, 35, 25.0, 12, 6.7},  {5, 9, 28, 25.0, 8.75, 8},
    {6, 10, 25, 25.0, 5, 8.3}, {7, 12, 21, 25.0, 4.67, 5.8}, {8, 13, 18, 25.0, 4.43, 6.5},
};

// Photo n is a flat colour of its own: green by its units digit, blue by its tens.
QColor photoColour(int n) { return QColor(200, 20 + (n % 10) * 20, 20 + (n / 10) * 20); }

// Returns the photo whose colour is nearest to c, or 0 when none is closer than 30 in RGB
// distance. The margin absorbs JPEG and rendering noise. White paper gives 0, since its red alone
// is 55 away from the 200 that the photos share.
int photoOf(const QColor& c, int count) {
    int best = 0, bestDistance = 30 * 30;
    for (int n = 1; n <= count; ++n) {
        const QColor e = photoColour(n);
        const int d = (c.red() - e.red()) * (c.red() - e.red()) + (c.green() - e.green()) * (c.green() - e.green()) +
                      (c.blue() - e.blue()) * (c.blue() - e.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

// Gives -1 when pdfinfo prints no page count, for instance because the PDF was never written, so a
// failed run cannot pass for a count.
int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class ThumbPrintRun : public SettingsFixture {
protected:
    TestPhotoinHost pin_{nullptr, nullptr};
    QStringList& plains_ = pin_.dialogs.plains;  // the run's boxes
    void SetUp() override {
        // The base class must run first, because the setting and the photo folder below are
        // written into what it prepares.
        SettingsFixture::SetUp();
        // With 否 the printer guide stays away; the test that wants to see the guide sets 要 again.
        write_setting(QStringLiteral("ガイド"), QStringLiteral("プリンター設定サムネール用"), QStringLiteral("否"));
        QDir().mkpath(tmp_.file("photos"));
        // 97 is one more than 96, which is twelve full sheets of 8 or three of 32, so the last
        // sheet of either layout holds a single photo.
        for (int n = 1; n <= 97; ++n) {
            QImage img(119, 89, QImage::Format_RGB32);
            img.fill(photoColour(n));
            const QString f = tmp_.file(QStringLiteral("photos/P%1.JPG").arg(n, 3, 10, QLatin1Char('0')));
            // Quality 95 keeps the flat colours close enough for photoOf to tell neighbours apart,
            // which differ by only 20 in one channel.
            ASSERT_TRUE(testjpeg::writeImage(f, img, 95));
            files_ << f;
        }
    }

    // Prints the list to pdf on paper of the given size; the dialog gets the options.
    void print(const QString& pdf, const QPageLayout& paper, int layout, int from, int to, int copies,
               const QString& x = QStringLiteral("0"), const QString& y = QStringLiteral("0")) {
        ThumbPrintAsk ask;
        // Takes the place of the printer dialog: it points the printer at the PDF file and returns
        // true, as if the user had accepted.
        ask.printer = [pdf, paper](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(paper);
            return true;
        };
        dialogs_ = 0;
        // Takes the place of the options dialog and may be called more than once in a run. Only
        // the first call gives the caller's offsets; later ones give 0, so a refused offset is
        // followed by a good one and the run can end.
        ask.mode = [=, this](TprintthumbmodeForm& d) {
            ++dialogs_;
            d.maisuucb->setCurrentIndex(layout);
            // Index 1 is 元画像, the choice that prints from the listed files themselves.
            d.siyougazoucb->setCurrentIndex(1);
            d.fromEdit->setText(QString::number(from));
            d.toedit->setText(QString::number(to));
            d.busuuedit->setText(QString::number(copies));
            d.Editx->setText(dialogs_ == 1 ? x : QStringLiteral("0"));
            d.Edity->setText(dialogs_ == 1 ? y : QStringLiteral("0"));
            d.titleEdit->setText(QStringLiteral("工事写真"));
            return true;
        };
        executethumbprint(pin_.host, files_, nullptr, ask);
    }

    static QPageLayout a4(QPageLayout::Orientation o = QPageLayout::Portrait) {
        // The margins are zero, so positions on the page count from the paper's edge.
        return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF());
    }

    // Renders the pages at 254 dpi (one pixel = 0.1 mm).
    QStringList render(const QString& pdf, const QString& stem) {
        // At 25.4 mm to the inch, 254 dpi gives ten pixels per millimetre, which checkSheet relies
        // on when it multiplies by 10. EXPECT is used because ASSERT cannot return from a function
        // that gives a value.
        EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), pdf, stem}),
                  0);
        QStringList pages;
        // Sorting by name puts the images in page order. The pattern takes every PNG that begins
        // with the stem, so stems in one folder must not be the beginning of one another.
        for (const QString& f : QDir(QFileInfo(stem).path()).entryList({QFileInfo(stem).fileName() + QStringLiteral("*.png")},
                                                                         QDir::Files, QDir::Name))
            pages << QFileInfo(stem).path() + QLatin1Char('/') + f;
        return pages;
    }

    // Every picture of the sheet: the right photo, its edges within 0.2 mm of the layout's place.
    void checkSheet(const QImage& img, int layout, int sheet, double ox, double oy, const std::string& where) {
        const Geometry& g = kGeometry[layout];
        // The height follows the 119 by 89 pixels of the photos made in SetUp; changing their size
        // there means changing it here.
        const double w = g.width, h = g.width * 89.0 / 119.0;
        // A single column is centred on 112.5 mm, the middle of the span from 25 to 200 mm that
        // two columns fill. A width of 160 starts at 32.5 and one of 107 at 59.0, as in the table.
        const double left1 = g.columns == 1 ? 112.5 - w / 2 : g.left;
        for (int r = 1; r <= g.rows; ++r)
            for (int c = 1; c <= g.columns; ++c) {
                // Photos run along the rows, and full sheets come before this one. In layout 4,
                // sheet 2 starts with 32 * 1 + 0 + 1 = 33.
                const int n = g.columns * g.rows * (sheet - 1) + (r - 1) * g.columns + c;
                const double left = (c - 1) * (w + g.columnGap) + left1 + ox;
                const double top = (r - 1) * (h + g.rowGap) + 30.0 + oy;
                // The middle of the cell in pixels; if the right photo is not even there, looking
                // for its edges makes no sense.
                const int mx = static_cast<int>((left + w / 2) * 10), my = static_cast<int>((top + h / 2) * 10);
                const std::string cell = where + " photo " + std::to_string(n);
                if (n > 97) {
                    EXPECT_EQ(photoOf(img.pixelColor(mx, my), 97), 0) << cell << " should be blank";
                    continue;
                }
                // ASSERT leaves the whole sheet here, since the walks below must start inside the
                // photo.
                ASSERT_EQ(photoOf(img.pixelColor(mx, my), 97), n) << cell;
                auto inside = [&](int px, int py) { return photoOf(img.pixelColor(px, py), 97) == n; };
                // Walks outwards from the middle in four directions until the colour is no longer
                // this photo's, which works because white paper separates the cells.
                int l = mx, rt = mx, t = my, b = my;
                while (inside(l - 1, my)) --l;
                while (inside(rt + 1, my)) ++rt;
                while (inside(mx, t - 1)) --t;
                while (inside(mx, b + 1)) ++b;
                EXPECT_NEAR(l / 10.0, left, 0.2) << cell;
                // rt is the last pixel still inside, so the photo's right edge is at the far side
                // of it, one pixel further; the same holds for b below.
                EXPECT_NEAR((rt + 1) / 10.0, left + w, 0.2) << cell;
                EXPECT_NEAR(t / 10.0, top, 0.2) << cell;
                EXPECT_NEAR((b + 1) / 10.0, top + h, 0.2) << cell;
            }
    }

    QStringList files_;
    int dialogs_ = 0;
};

}  // namespace

TEST_F(ThumbPrintRun, PageCountsFollowTheLayout) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "no pdfinfo";
    // The last sheet asked for is cut to the last one there is: 12 to 995 of 13 sheets prints 12
    // and 13. Copies multiply the rest, so sheets 3 and 4 three times make 6 pages.
    struct Case {
        int layout;
        int from, to, copies;
        int pages;
    };
    // "２列　４行" holds 8 photos a sheet, "４列　８行" 32, "８列１３行" 104.
    for (const Case& c : {Case{2, 1, 999, 1, 13}, Case{4, 1, 999, 1, 4}, Case{8, 1, 999, 1, 1}, Case{2, 12, 995, 1, 2},
                          Case{4, 3, 999, 3, 6}}) {
        const QString pdf = tmp_.file(QStringLiteral("count%1-%2.pdf").arg(c.layout).arg(c.from));
        print(pdf, a4(), c.layout, c.from, c.to, c.copies);
        EXPECT_EQ(pdfPages(pdf), c.pages) << "layout " << c.layout << " from " << c.from;
    }
    EXPECT_TRUE(plains_.isEmpty()) << plains_.join(QLatin1Char('|')).toStdString();
    // The chosen layout is remembered, and the last case ran with layout 4.
    EXPECT_EQ(read_setting(QStringLiteral("印刷フォント"), QStringLiteral("サムネール印刷枚数index"), {}), QStringLiteral("4"));
}

TEST_F(ThumbPrintRun, CopiesRepeatTheSheetsAndEveryPictureIsInPlace) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "no pdftoppm";
    const QString pdf = tmp_.file(QStringLiteral("copies.pdf"));
    // A first offset that is no number is refused and the dialog comes again.
    print(pdf, a4(), 4, 2, 3, 2, QStringLiteral("１.5"), QStringLiteral("0"));
    // The １ is a full-width digit, which the offset field does not take; the second call of the
    // dialog gives 0 and the run goes on.
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(plains_, QStringList{QStringLiteral("印刷位置微調整データ入力ミス　半角の実数を入力して下さい")});
    const QStringList pages = render(pdf, tmp_.file(QStringLiteral("copies")));
    ASSERT_EQ(pages.size(), 4);
    // Copies come out as whole sets, 2 3 2 3 and not 2 2 3 3. These sheets hold photos 33 to 96,
    // so every cell is filled.
    const int sheets[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i) {
        const QImage img(pages[i]);
        ASSERT_FALSE(img.isNull());
        checkSheet(img, 4, sheets[i], 0, 0, "page " + std::to_string(i + 1));
    }
}

TEST_F(ThumbPrintRun, OffsetsAndSingleColumnCentring) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "no pdftoppm";
    struct Case {
        int layout;
        QString x, y;
        double ox, oy;
    };
    // Offsets are in millimetres and are added to the layout's place. In layout 2 the first
    // picture moves from 25.0 and 30.0 to 26.5 and 29.0. The leading space in the first offset
    // must be accepted.
    for (const Case& c : {Case{2, QStringLiteral(" 1.5"), QStringLiteral("-1.0"), 1.5, -1.0},
                          Case{0, QStringLiteral("0"), QStringLiteral("2.3"), 0, 2.3},
                          Case{1, QStringLiteral("-2"), QStringLiteral("0"), -2.0, 0}}) {
        const QString pdf = tmp_.file(QStringLiteral("offset%1.pdf").arg(c.layout));
        print(pdf, a4(), c.layout, 1, 1, 1, c.x, c.y);
        const QStringList pages = render(pdf, tmp_.file(QStringLiteral("offset%1-").arg(c.layout)));
        ASSERT_EQ(pages.size(), 1);
        checkSheet(QImage(pages[0]), c.layout, 1, c.ox, c.oy, "layout " + std::to_string(c.layout));
    }
}

TEST_F(ThumbPrintRun, PaperOtherThanA4PortraitIsRefused) {
    // One paper has the right size but the wrong orientation, the other the right orientation but
    // the wrong size.
    const QPageLayout papers[] = {a4(QPageLayout::Landscape),
                                  QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF())};
    int i = 0;
    for (const QPageLayout& paper : papers) {
        const QString pdf = tmp_.file(QStringLiteral("refused%1.pdf").arg(i++));
        plains_.clear();
        print(pdf, paper, 4, 1, 999, 1);
        EXPECT_EQ(plains_, QStringList{QStringLiteral("エラー　A4縦以外は受け付けません")});
        // The paper is checked before the options are asked for, so the dialog never comes up.
        EXPECT_EQ(dialogs_, 0);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(ThumbPrintRun, SettingMistakesPrintNothing) {
    struct Case {
        int from, to, copies;
        QString message;
    };
    for (const Case& c : {Case{5, 999, 1, QStringLiteral("設定ミス　印刷最終頁は4です。これより印刷開始頁より大")},
                          Case{3, 2, 1, QStringLiteral("設定ミス　印刷最終頁が印刷開始頁より小")},
                          Case{1, 999, 0, QStringLiteral("設定ミス　部数が０")}}) {
        const QString pdf = tmp_.file(QStringLiteral("mistake%1%2%3.pdf").arg(c.from).arg(c.to).arg(c.copies));
        plains_.clear();
        print(pdf, a4(), 4, c.from, c.to, c.copies);
        // Unlike a bad offset, these mistakes end the run: the dialog would give the same numbers
        // again, and a second round would add a second box.
        EXPECT_EQ(plains_, QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    plains_.clear();
    ThumbPrintAsk noDialog;
    // An empty list must be told before the options dialog, so reaching this function is itself
    // the failure.
    noDialog.mode = [](TprintthumbmodeForm&) {
        ADD_FAILURE() << "no dialog for an empty list";
        return false;
    };
    executethumbprint(pin_.host, QStringList(), nullptr, noDialog);
    EXPECT_EQ(plains_, QStringList{QStringLiteral("サムネール印刷すべき写真が未だなにもありません")});
}

TEST_F(ThumbPrintRun, MissingPictureStopsWithItsName) {
    const QString pdf = tmp_.file(QStringLiteral("missing.pdf"));
    // Photo 6 belongs to sheet 1, and exactly one box must tell of it although three more sheets
    // were asked for.
    files_[5] = tmp_.file(QStringLiteral("photos/GONE.JPG"));
    print(pdf, a4(), 4, 1, 999, 1);
    ASSERT_EQ(plains_.size(), 1);
    EXPECT_TRUE(plains_[0].contains(QStringLiteral("見つからないファイル"))) << plains_[0].toStdString();
    EXPECT_TRUE(plains_[0].contains(QStringLiteral("GONE.JPG")));
}

TEST_F(ThumbPrintRun, OriginalPicturesDrawADxfDrawingThroughTheRasteriser) {
    const QString dxf = tmp_.file(QStringLiteral("photos/ZU01.DXF"));
    {
        QFile f(dxf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nEOF\n");
    }
    files_[1] = dxf;
    QStringList drawn;
    // Stands in for the rasteriser: it notes which file it was asked for and gives back the path
    // of a photo to print in its place.
    pin_.host.album_cell_image = [&](const QString& file) {
        drawn << file;
        return files_[0];  // the picture the rasteriser made
    };
    const QString pdf = tmp_.file(QStringLiteral("dxf.pdf"));
    print(pdf, a4(), 4, 1, 4, 1);  // 元画像
    EXPECT_TRUE(plains_.isEmpty()) << plains_.join('\n').toStdString();
    EXPECT_EQ(drawn, QStringList{dxf});  // photos go as they are, only the drawing is rasterised
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// The printer guide and the options dialog asked for while one of their kind is open tell their
// box first and are shown all the same.
TEST_F(ThumbPrintRun, SecondGuideOrOptionsDialogIsToldAndShown) {
    write_setting(QStringLiteral("ガイド"), QStringLiteral("プリンター設定サムネール用"), QStringLiteral("要"));
    int options = 0;
    ThumbPrintAsk ask;
    ask.printer = [](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(a4());
        return true;
    };
    // Counts the call and cancels, so nothing is printed and the printer above needs no output
    // file.
    ask.mode = [&](TprintthumbmodeForm&) { return ++options, false; };
    struct Case {
        const char* name;
        // A reference, because OneAtATime has to mark the very object that the dialog's own check
        // looks at.
        DialogKind& kind;
        QString box;
    };
    const Case cases[] = {{"printer guide", dialog_kind<TprinterthumboperationguideDlg>(), "error #7011"},
                          {"options", dialog_kind<TprintthumbmodeForm>(), "#2192"}};
    for (const Case& c : cases) {
        plains_.clear();
        options = 0;
        // Closes the guide by rejecting it; the options dialog must still follow.
        testsupport::ModalAnswerer guide({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
        {
            // Marks this kind as open for the length of the run, so the run's own dialog counts as
            // the second one.
            const OneAtATime held(c.kind);
            executethumbprint(pin_.host, files_, nullptr, ask);
        }
        EXPECT_EQ(plains_, QStringList{c.box}) << c.name;
        EXPECT_EQ(guide.seen.size(), 1u) << c.name;  // the guide came up
        EXPECT_EQ(options, 1) << c.name;            // and the options dialog after it
    }
}

// A painter whose device has failed draws nothing: the cell stops the run with its number
// instead of sheets that come out blank.
TEST_F(ThumbPrintRun, PictureThatCannotBeOutputStopsWithItsNumber) {
    // begin is never called on this painter, so it has no device and its drawing calls have no
    // effect.
    QPainter idle;
    ThumbPrintOptions o;
    o.layout = 4;
    try {
        paint_thumb_sheet(idle, 10.0, 1, files_, o, {});
        FAIL() << "an idle painter drew the sheet";
    } catch (const plat::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("error #162344thumb"));
    }
}

// With 元画像 a listed photo is found as the ledger finds its photos (here through the
// photo-location substitution); one found nowhere is told "error #223" with its listed name.
TEST_F(ThumbPrintRun, OriginalPicturesAreFoundAsTheLedgerFindsThem) {
    t4::Work work;
    const t4::LedgerServices svc;
    // The two lists go in pairs: a path under old is looked for under photos. The folder old is
    // never made, so the photo can only be found through this substitution.
    work.st().yomikae_oldlist = {tmp_.file(QStringLiteral("old"))};
    work.st().yomikae_newlist = {tmp_.file(QStringLiteral("photos"))};
    pin_.host.work = &work;
    pin_.host.svc = &svc;
    files_ = {tmp_.file(QStringLiteral("old/P001.JPG")), tmp_.file(QStringLiteral("old/P002.JPG"))};
    const QString pdf = tmp_.file(QStringLiteral("moved.pdf"));
    print(pdf, a4(), 4, 1, 1, 1);
    EXPECT_TRUE(plains_.isEmpty()) << plains_.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // No pair covers this folder, so the search fails and the box must show the path as listed.
    const QString gone = tmp_.file(QStringLiteral("gone/P001.JPG"));
    files_ = {gone};
    print(tmp_.file(QStringLiteral("gone.pdf")), a4(), 4, 1, 1, 1);
    EXPECT_EQ(plains_, QStringList{QStringLiteral("error #223 ") + gone});
    // work and svc end with this test body, before the fixture's pin_ does, so the host must not
    // keep pointing at them.
    pin_.host.work = nullptr;
    pin_.host.svc = nullptr;
}
