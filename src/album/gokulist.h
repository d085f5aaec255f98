// Rules of the photo input screen's phrase panel: the registered and recently typed phrases of
// a field, the recording of a typed phrase, the input-rule lines and the panel's sizes. No
// widgets here.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

class tautoinput;

// Header of the panel for field kind k; empty for the kinds that leave it unchanged.
QString goku_panel_header(int k);
// Caption of the file-name button for kind k (1 and 7 only); empty when the button is hidden.
QString imanofilename_caption(int k);

struct PhraseChoice {
    QStringList items;
    int selected = -1;  // first item equal to the field's text
};
// The registered phrases in their order.
PhraseChoice registered_phrases(const QStringList& datalist, const QString& current);
// The recent phrases: walks the list from the top, deleting from the list itself every phrase
// already shown.
PhraseChoice recent_phrases(QStringList& recent, const QString& current);

// Kinds whose typed values are remembered as recent phrases.
bool records_recent_phrases(int kind);
// Puts the trimmed phrase at the top of the recent list unless it is empty, registered, or holds
// a line break or the list's item separator.
bool record_recent_phrase(int kind, const QString& phrase, const QStringList& registered, QStringList& recent);

// Lines of the input-rule display. width measures a text on the panel; W is the group's width,
// w the width of "あ".
QStringList kitei_lines(const tautoinput& rule, const std::function<int(const QString&)>& width, int W, int w);
// The label text of those lines.
QString kitei_label_text(const QStringList& lines);
// Height of the rule group for n lines at a font size in points on a screen of dpi.
int kitei_group_height(int lines, double pointSize, double dpi);

struct GokuPanelLayout {
    int box1 = 0;    // height of the registered-phrase group
    int box2 = 0;    // height of the recent-phrase group
    int box2Top = 0;
    int fileButtonTop = -1;
    int btnPanelTop = 0;
    int group3Top = -1;
    int height = 0;  // panel height
};
// lineHeight: list font size ÷ 72 × screen dpi. group3H or fileButtonH below 0: not shown. A
// panel taller than maxHeight gives way, the recent list first.
GokuPanelLayout goku_panel_layout(int items1, int items2, double lineHeight, int topH, int btnH, int group3H,
                                  int fileButtonH, int maxHeight = 600);
// Top of the panel for field e beside the slot panels.
int goku_panel_top(int blockTop, int blockHeight, int e, int panelHeight, int topPanelHeight, int screenHeight);
// The tallest panel the screen holds between its top panel and its bottom margin, at most 600.
int goku_panel_room(int topPanelHeight, int screenHeight);

// Sample data of the photo input screen for slot s: title and management value.
QString sample_title(int s);
QString sample_kanriti(int s);
// Separator of the undo text between slots, and between values.
inline const QString kSlotSeparator = QStringLiteral("\"!%");
inline const QString kValueSeparator = QStringLiteral("%$");

}  // namespace t4
