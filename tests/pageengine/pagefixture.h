// A page with one element of every kind, and rendering a page to PNG through the real paint path.
#pragma once

#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/painter.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace pefixture {

// Collects the engine's messages for the life of the object.
class MessageCatcher {
public:
    MessageCatcher() { old_ = pe::setMessageSink([this](const QString& t) { messages << t; }); }
    ~MessageCatcher() { pe::setMessageSink(old_); }
    QStringList messages;

private:
    pe::MessageSink old_;
};

// A4 portrait, 10 mm margins, one element of every kind on the current page.
void fillEveryKind(pe::Engine& e);

// Lays the page out into w × h pixels.
void layout(pe::Engine& e, int w, int h);

// Renders the current page; images are painted as solid boxes in their mediabangou colour.
QImage render(pe::Engine& e);

// Writes the rendered page to a PNG (kept under PAGEENGINE_PNG_DIR when that is set).
QString writePng(const QImage& img, const QString& folder, const QString& name);

// Colour of the pixel at the page point.
QColor colourAt(const pe::Engine& e, const QImage& img, double xmm, double ymm);

}  // namespace pefixture
