// The narrowed font shared by the page texts, the template pages and the sorter's captions.
#include "platform/fonts.h"
#include "platform/narrowfont.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

// A kept width of 0 (before the first use) counts as 30: trials at 20 and 40.
TEST(NarrowFont, FirstStepStartsFromThirty) {
    int kept = 0, beeps = 0;
    std::vector<int> trials;
    const auto widthAt = [&](int w) {
        trials.push_back(w);
        return 10.0 * w;
    };
    EXPECT_EQ(plat::charwidth_step(kept, 300, widthAt, [&] { ++beeps; }), 30);
    EXPECT_EQ(trials, (std::vector<int>{20, 40}));
    EXPECT_EQ(kept, 30);
    EXPECT_EQ(beeps, 0);
    // Trials that measure alike: the wider one, nothing kept; without a beep given, none.
    kept = 0;
    EXPECT_EQ(plat::charwidth_step(kept, 300, [](int) { return 5.0; }, {}), 40);
    EXPECT_EQ(kept, 0);
}

// The width found makes the text about as wide as asked, in a font of the same height.
TEST(NarrowFont, TheStepNarrowsATextToItsWidth) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    QFont font = plat::familyFont(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(20);
    const QString text = QStringLiteral("とても長い一行の文字列です");
    const double natural = QFontMetricsF(font, &device).horizontalAdvance(text);
    const int target = int(natural / 2);
    int kept = 0;
    for (int k = 0; k < 3; ++k) {  // each step starts from the width kept last
        const int w = plat::narrow_char_width(kept, font, 20, text, target, &device, {});
        const QFont narrow = plat::MakeFont(font, w, 20);
        EXPECT_EQ(narrow.pixelSize(), 20);
        EXPECT_NEAR(QFontMetricsF(narrow, &device).horizontalAdvance(text), target, target * 0.1) << k;
    }
}
