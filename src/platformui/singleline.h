// Single-line fields hold no line break and no tab, as single-line fields on the users' Windows
// desktop: text put into one is cut at its first CR or LF and its tabs become blanks.
//
// One application-wide event filter (installed by plat::Application, so every program and every
// widget test has it) applies the rule to every QLineEdit, whatever made it: the forms' fields,
// the cell editors of item views, the line edits of editable combo boxes and of spin and date
// boxes. It takes the paths text comes in by:
//  - Ctrl+V / Shift+Insert: the clipboard's text, cut, is inserted instead of Qt's own paste;
//  - the edit's context menu: its 貼り付け inserts the cut text the same way;
//  - a text drop and an input-method commit: the text is cut before the edit sees it;
//  - anything else the user does that still brings a break in (the paste slot called by code, the
//    X11 middle-button paste): right after the edit's change, the inserted part is cut in place,
//    the rest of the text and the cursor kept.
// Multi-line fields (QTextEdit, QPlainTextEdit) are not touched.
#pragma once

#include <QString>

class QApplication;
class QLineEdit;
class QObject;
class QWidget;

namespace plat {

// The text as a single-line field takes it: up to its first CR or LF, tabs as blanks.
QString singleLineText(const QString& text);

// Whether the text holds a CR, an LF or a tab.
bool holdsLineBreakOrTab(const QString& text);

// Installs the guard on the application (once; later calls do nothing).
void installSingleLineGuard(QApplication& app);
bool singleLineGuardInstalled();

// The line edit that takes the text typed into `w`: the edit itself, the line edit of an editable
// combo box, or the line edit of a spin or date box; null for anything else.
QLineEdit* singleLineEditOf(QObject* w);

}  // namespace plat
