/*
 * Hands out the two tool bar extension arrows as icons that hold only a request, and passes other
 * standard icons straight to the base style. The first paint, pixmap or size query on such an icon
 * makes its engine ask the style for the real one, and later calls are forwarded to that.
 */
#include "platformui/appstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <memory>

namespace plat {
namespace {

// Stands for a standard icon and asks the style for it on first use.
class DeferredIconEngine : public QIconEngine {
public:
    // Shared between an engine and its clones, so one lookup serves the copies of an icon. The
    // style pointer is a QPointer because the style may be deleted before the icon is first drawn;
    // the icon then stays empty.
    struct Source {
        QPointer<QStyle> style;
        QStyle::StandardPixmap sp;
        Qt::LayoutDirection direction;
        QIcon icon;
        bool resolved = false;
    };

    explicit DeferredIconEngine(std::shared_ptr<Source> source) : source_(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(source_); }
    QString key() const override { return QStringLiteral("tessel.deferred"); }
    // Answers without a lookup, which would load the image early: until resolved, the icon counts
    // as present.
    bool isNull() override { return source_->resolved && source_->icon.isNull(); }

private:
    const QIcon& icon() {
        Source& s = *source_;
        if (!s.resolved) {
            // Set before the lookup, so that a missing style or an empty result is not tried again
            // at each paint.
            s.resolved = true;
            if (s.style) {
                // The icon's direction is the one asked for when it was handed out.
                QStyleOption option;
                option.direction = s.direction;
                s.icon = s.style->standardIcon(s.sp, &option, nullptr);
            }
        }
        return s.icon;
    }

    std::shared_ptr<Source> source_;
};

bool deferred(QStyle::StandardPixmap sp) {
    return sp == QStyle::SP_ToolBarHorizontalExtensionButton || sp == QStyle::SP_ToolBarVerticalExtensionButton;
}

}  // namespace

ApplicationStyle::ApplicationStyle() = default;

QIcon ApplicationStyle::standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const {
    if (!deferred(sp)) return QProxyStyle::standardIcon(sp, option, widget);
    auto source = std::make_shared<DeferredIconEngine::Source>();
    // The base style, not this one: asking this one would yield another deferred icon, whose
    // lookup would yield yet another, without end.
    source->style = baseStyle();
    source->sp = sp;
    source->direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new DeferredIconEngine(std::move(source)));
}

// QApplication takes ownership of the style.
void installApplicationStyle() { QApplication::setStyle(new ApplicationStyle); }

}  // namespace plat
