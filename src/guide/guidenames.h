// The controls a guide text names in 【】 and where they are on the screen.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace guide {

// The names between 【 and 】 of a text, in order, each once.
QStringList bracket_names(const QString& text);

// A caption as the user reads it: accelerator marks, line breaks and blanks dropped (a
// multi-line button reads as its lines joined, "保　存" as 保存).
QString plain_caption(const QString& caption);

// The caption of a control: a button's text or caption lines; empty for anything else.
QString control_caption(const QWidget* w);

// Where `name` shows on window, in screen coordinates: buttons (check and radio buttons too)
// with that caption (or, for a multi-line button, that first line), tabs with that text, and menu bar titles holding a menu item of that text;
// each as much of it as its parents show. Empty when window shows no such control.
QList<QRect> named_places(const QWidget* window, const QString& name);

// What a guide text names in words on window, in screen coordinates: a text that speaks of the
// tree (ツリー) names the rows of window's trees in sight, which the user is to click.
QList<QRect> worded_places(const QWidget* window, const QString& text);

// What a guide text speaks of on window, in screen coordinates, each as much of it as its parents
// show: the controls whose plat::kNamedBy words the text holds, and the fields whose captions it
// holds (a label's text, with the field to its right in its row: "図面名、図面番号、縮尺などを入力"), and
// the labels in the colour it names item names by (赤紫), with their fields. With `fields`, the fields
// beside the coloured labels go there instead: what the text names by a colour are the names.
QList<QRect> spoken_places(const QWidget* window, const QString& text, QList<QRect>* fields = nullptr);
// The fields among what a text speaks of on window (spoken_places without `fields`): what the user
// types in, as against the names beside them.
QList<QRect> spoken_fields(const QWidget* window, const QString& text);

}  // namespace guide
