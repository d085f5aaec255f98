// Sizing and placing rules of the information box and the question box, and the question
// box's button tokens. No widgets here: the boxes in messages.h apply these numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace t4 {

// A button token of the question box.
struct MessageButtonToken {
    QString token;
    QString caption;
    int result = 0;
};

// "mbok" OK 1, "mbyes" はい 6, "mbno" いいえ 7, "mbcancel" キャンセル 2, "mbabort" 中止 3.
const std::vector<MessageButtonToken>& message_button_tokens();
std::optional<MessageButtonToken> find_message_button_token(const QString& item);

// Lines of a message: split at each CR only (a lone LF does not split).
QStringList split_message_lines(const QString& text);
// Text for a label: every CR (or CR LF) becomes a line break.
QString message_label_text(const QString& text);

// A line wider than maxWidth (width() measures a text) broken into lines that fit: after the last
// folder separator that fits, else where the width runs out, so that a long path keeps its file
// name whole on its last line. Joined again, the lines are the line.
QStringList wrap_message_line(const QString& line, int maxWidth, const std::function<int(const QString&)>& width);

// Items of a button list: split at commas at most six times; the rest after the sixth comma is
// the seventh item as it stands. An empty rest adds no item.
QStringList split_button_list(const QString& buttons);

// Window metrics used for sizing, kept for the run.
struct MessageWindowMetrics {
    int frame = 4;         // window-frame thickness
    int caption = 23;      // caption height
    double screendpi = 96;  // screen's horizontal dots per inch
};

// Designed sizes of the two boxes.
inline constexpr int kMessageLowerPanelHeight = 41;
inline constexpr int kMessageCloseButtonWidth = 65;
inline constexpr int kMessagePrintButtonWidth = 43;
inline constexpr int kMessageMadeButtonWidth = 70;
inline constexpr int kMessageButtonHeight = 25;
inline constexpr int kMessageButtonTop = 8;
inline constexpr double kMessageFontPoints = 9;

// Outer size and the places of the buttons inside the client area.
struct MessageBoxLayout {
    int width = 0;  // outer
    int height = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool printVisible = false;
    int printLeft = 0;
    int closeLeft = 0;              // information box
    std::vector<int> buttonLefts;   // question box, one per made button
};

// Information box: widestLine in pixels of the box's font, lineCount from split_message_lines.
// textHeight, when given, is the height the text takes on screen: a font whose lines are taller
// than its size gets the room it needs. The print button shows from printMinLines lines on.
MessageBoxLayout layout_messageform(int widestLine, int lineCount, const MessageWindowMetrics& m,
                                    int textHeight = 0, int printMinLines = 3);
// Question box with buttonCount made buttons.
MessageBoxLayout layout_message2form(int widestLine, int lineCount, int buttonCount,
                                     const MessageWindowMetrics& m, int textHeight = 0);

// Vertical place of a box; with an open operation-guide window, where that window goes too.
struct MessageBoxPlacement {
    int top = 0;
    std::optional<int> guideTop;
};
MessageBoxPlacement place_message_box(int screenHeight, int boxHeight,
                                      std::optional<int> guideHeight);

}  // namespace t4
