#include "common/messagelayout.h"

#include "platform/delphi.h"

#include <algorithm>

namespace t4 {

const std::vector<MessageButtonToken>& message_button_tokens() {
    static const std::vector<MessageButtonToken> tokens = {
        {QStringLiteral("mbok"), QStringLiteral("OK"), 1},
        {QStringLiteral("mbyes"), QStringLiteral("はい"), 6},
        {QStringLiteral("mbno"), QStringLiteral("いいえ"), 7},
        {QStringLiteral("mbcancel"), QStringLiteral("キャンセル"), 2},
        {QStringLiteral("mbabort"), QStringLiteral("中止"), 3},
    };
    return tokens;
}

std::optional<MessageButtonToken> find_message_button_token(const QString& item) {
    for (const auto& t : message_button_tokens())
        if (t.token == item) return t;
    return std::nullopt;
}

QStringList split_message_lines(const QString& text) {
    return text.split(QLatin1Char('\r'));
}

QString message_label_text(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QStringList wrap_message_line(const QString& line, int maxWidth, const std::function<int(const QString&)>& width) {
    QStringList lines;
    QString rest = line;
    while (rest.size() > 1 && width(rest) > maxWidth) {
        // The longest start that fits, one character at least.
        qsizetype lo = 1, hi = rest.size() - 1;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (width(rest.left(mid)) <= maxWidth) lo = mid;
            else hi = mid - 1;
        }
        qsizetype cut = lo;
        const qsizetype sep = std::max(rest.lastIndexOf(QLatin1Char('/'), cut - 1), rest.lastIndexOf(QLatin1Char('\\'), cut - 1));
        if (sep > 0) cut = sep + 1;
        else if (cut > 1 && rest.at(cut - 1).isHighSurrogate()) --cut;
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    return lines;
}

QStringList split_button_list(const QString& buttons) {
    QStringList items;
    QString rest = buttons;
    for (int i = 0; i < 6; ++i) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) break;
        items << rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    if (!rest.isEmpty()) items << rest;
    return items;
}

namespace {

int boxHeight(int lineCount, const MessageWindowMetrics& m, int textHeight) {
    const auto text = plat::delphi::round(lineCount * kMessageFontPoints / 72.0 * m.screendpi);
    return std::max(static_cast<int>(text), textHeight) + m.caption + 2 * m.frame +
           kMessageLowerPanelHeight + 30;
}

void finishSize(MessageBoxLayout& l, int inner, int lineCount, const MessageWindowMetrics& m,
                int textHeight) {
    l.width = std::max(inner, 50) + 2 * m.frame + 40;
    l.height = boxHeight(lineCount, m, textHeight);
    l.clientWidth = l.width - 2 * m.frame;
    l.clientHeight = l.height - m.caption - 2 * m.frame;
}

}  // namespace

MessageBoxLayout layout_messageform(int widestLine, int lineCount, const MessageWindowMetrics& m,
                                    int textHeight, int printMinLines) {
    MessageBoxLayout l;
    finishSize(l, widestLine, lineCount, m, textHeight);
    l.printVisible = lineCount >= printMinLines;
    if (l.printVisible) {
        l.printLeft = l.clientWidth - kMessagePrintButtonWidth - 5;
        l.closeLeft =
            (l.clientWidth - kMessagePrintButtonWidth - kMessageCloseButtonWidth - 5) / 2;
    } else {
        l.closeLeft = (l.clientWidth - kMessageCloseButtonWidth) / 2;
    }
    return l;
}

MessageBoxLayout layout_message2form(int widestLine, int lineCount, int buttonCount,
                                     const MessageWindowMetrics& m, int textHeight) {
    MessageBoxLayout l;
    const int n = buttonCount;
    const int buttons = n * kMessageMadeButtonWidth + kMessagePrintButtonWidth + 2 * n + 4;
    finishSize(l, std::max(buttons, widestLine), lineCount, m, textHeight);
    l.printVisible = true;
    l.printLeft = l.clientWidth - kMessagePrintButtonWidth - 5;
    const double gap =
        (l.clientWidth - kMessagePrintButtonWidth - n * kMessageMadeButtonWidth - 5) /
        static_cast<double>(n + 1);
    for (int i = 0; i < n; ++i)
        l.buttonLefts.push_back(
            static_cast<int>(plat::delphi::round(gap + (gap + kMessageMadeButtonWidth) * i)));
    return l;
}

MessageBoxPlacement place_message_box(int screenHeight, int boxHeight,
                                      std::optional<int> guideHeight) {
    MessageBoxPlacement p;
    if (!guideHeight) {
        p.top = (screenHeight - boxHeight) / 2;
        return p;
    }
    int guideTop = screenHeight - *guideHeight;
    p.top = guideTop - boxHeight;
    if (p.top < 10) {
        p.top = 10;
        guideTop = p.top + boxHeight;
    }
    p.guideTop = guideTop;
    return p;
}

}  // namespace t4
