/*
 * Checks the rules behind the delivery dialog's choices without opening the dialog. Most tests
 * feed tables of values to plain functions that derive names, judge typed numbers, format the
 * pixel count or read a state from a colour. The stored choices are tested through the settings:
 * defaults are read first, then the store functions run and the choices are read back, so the
 * defaults must be read before anything is stored.
 */
#include "deliveryui/creationchoices.h"
#include "deliveryuifixture.h"

using namespace t4;

TEST(CreationChoices, LedgerNameInTheDefaultTarget) {
    struct Case {
        const char* file;
        bool design;
        const char* name;
    };
    // Both ledger endings are removed, and repeatedly, so a.motoe.motoe becomes a. A foreign
    // ending such as .txt belongs to the name and stays.
    for (const Case& c : {Case{"/w/成果元帳/国道工事.moto", false, "国道工事"},
                          Case{"/w/成果元帳/国道工事.motoe", false, "国道工事"},
                          Case{"/w/成果元帳/a.motoe.motoe", false, "a"},
                          Case{"/w/成果元帳/設計.motoe", true, "設計"},
                          Case{"/w/成果元帳/設計.txt", true, "設計.txt"},
                          Case{"/w/成果元帳/名前", false, "名前"}}) {
        EXPECT_EQ(ledger_name_for_target(c.file, c.design), c.name) << c.file;
    }
    EXPECT_EQ(default_target("/w/電子成果", "国道工事"), "/w/電子成果/国道工事/Disk1");
}

TEST(CreationChoices, TypedNumbers) {
    struct Case {
        const char* text;
        bool whole;
        bool real;
    };
    // Surrounding blanks are allowed, but zero and negative numbers fail both tests. $2BC is
    // hexadecimal for 700 and is refused as well.
    for (const Case& c : {Case{"700", true, true}, Case{" 680 ", true, true}, Case{"700.5", false, true},
                          Case{"8.5", false, true}, Case{"abc", false, false}, Case{"", false, false},
                          Case{"0", false, false}, Case{"-5", false, false}, Case{"$2BC", false, false}}) {
        EXPECT_EQ(is_whole_number_text(c.text), c.whole) << c.text;
        EXPECT_EQ(is_real_number_text(c.text), c.real) << c.text;
    }
}

TEST(CreationChoices, CopyPixelCount) {
    double v = 0;
    EXPECT_EQ(check_copy_pixels("100", &v), "");
    EXPECT_DOUBLE_EQ(v, 100);
    // The result is the message to show, and an empty text means accepted. The count is in units
    // of 10,000 pixels, so the limit of 100 stands for one million.
    EXPECT_TRUE(check_copy_pixels("99.9", &v).contains("100万画素以上"));
    EXPECT_TRUE(check_copy_pixels("１００", &v).contains("半角実数"));
    EXPECT_EQ(copy_pixels_display("100.0"), "  100");
    // The value is rounded to a whole number and filled to five places; unreadable text falls back
    // to 100.
    EXPECT_EQ(copy_pixels_display("250.6"), "  251");
    EXPECT_EQ(copy_pixels_display("壊れた値"), "  100");
}

class StoredChoices : public deliveryuitest::CreationFixture {};

TEST_F(StoredChoices, DefaultsAndRoundTrip) {
    const tcreation_choices d = read_creation_choices(false);
    EXPECT_TRUE(d.viewer);
    EXPECT_TRUE(d.autorun);
    EXPECT_EQ(d.medium, tmedium::cd);
    EXPECT_EQ(d.cdIndex, 2);
    // With nothing stored, this default differs from the index 2 read just above, so the two must
    // not be merged.
    EXPECT_EQ(stored_cd_index_on_click(), 1);
    EXPECT_EQ(d.dvdIndex, 0);
    EXPECT_FALSE(d.stylesheet);
    EXPECT_EQ(d.copyIndex, "2");
    EXPECT_EQ(d.copyPixels, "100.0");

    store_viewer_choices(true, false);
    // With DVD chosen, the CD index 3 and capacity 800 are passed in but dropped; the DVD values
    // are stored.
    store_medium_choices(tmedium::dvd, 3, "800", 1, "8.5");
    store_stylesheet_choice(true, true);
    store_copy_choices(false, "300");
    const tcreation_choices c = read_creation_choices(false);
    EXPECT_FALSE(c.autorun);
    EXPECT_EQ(c.medium, tmedium::dvd);
    EXPECT_EQ(c.dvdIndex, 1);
    EXPECT_EQ(c.dvdCapacity, "8.5");
    EXPECT_EQ(c.cdCapacity, "");  // only the chosen medium is stored
    EXPECT_EQ(c.cdIndex, 2);
    EXPECT_FALSE(c.stylesheet);  // the design key was written
    EXPECT_TRUE(read_creation_choices(true).stylesheet);
    EXPECT_EQ(c.copyIndex, "1");
    EXPECT_EQ(c.copyPixels, "100.0");  // the count is kept only with the reduction
}

TEST(CreationChoices, EntryStateFromTheButtonColour) {
    EXPECT_EQ(entry_state_from_colour(QColor(0, 255, 0)), tentrystate::complete);
    EXPECT_EQ(entry_state_from_colour(QColor(255, 0, 255)), tentrystate::incomplete);
    EXPECT_EQ(entry_state_from_colour(QColor(240, 240, 240)), tentrystate::nodata);
    // Cyan has full green like the complete colour, yet counts as no data: the whole colour must
    // match, not one channel.
    EXPECT_EQ(entry_state_from_colour(QColor(0, 255, 255)), tentrystate::nodata);
}
