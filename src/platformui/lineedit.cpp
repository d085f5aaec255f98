#include "platformui/lineedit.h"

#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>

namespace plat {

namespace {

// Sets the application font without telling the widgets, and puts the old one back.
class ApplicationFontFor {
public:
    explicit ApplicationFontFor(const QFont& font) : saved_(QGuiApplication::font()) { QGuiApplication::setFont(font); }
    ~ApplicationFontFor() { QGuiApplication::setFont(saved_); }
    ApplicationFontFor(const ApplicationFontFor&) = delete;
    ApplicationFontFor& operator=(const ApplicationFontFor&) = delete;

private:
    const QFont saved_;
};

}  // namespace

QLineEdit* newLineEdit(QWidget* parent) {
    if (!parent) return new QLineEdit;
    // The stand-in differs from the parent's font only in its strike-out, which an empty layout
    // does not use, so the new widget still takes its parent's font as a plain one does.
    QFont standIn = parent->font();
    standIn.setStrikeOut(!standIn.strikeOut());
    const ApplicationFontFor font(standIn);
    return new QLineEdit(parent);
}

}  // namespace plat
