// Answers modal windows from a test: each new modal window is handed to the next handler in
// turn; windows beyond the list are recorded and closed so a test never hangs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

namespace testsupport {

class ModalAnswerer {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalAnswerer(std::vector<Handler> handlers) : handlers_(std::move(handlers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // Label1 text of every modal window seen, in order.
    std::vector<QString> seen;
    // Modal windows beyond the handler list.
    int unexpected = 0;

    static void click(QWidget* w, const QString& objectOrCaption) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->objectName() == objectOrCaption || b->text() == objectOrCaption) {
                b->click();
                return;
            }
        }
    }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("testsupport_answered").toBool()) return;
        // A self-closing notice takes no answer: it goes by itself.
        if (w->windowFlags() & Qt::WindowTransparentForInput) return;
        w->setProperty("testsupport_answered", true);
        auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
        seen.push_back(label ? label->text() : QString());
        if (next_ < handlers_.size()) {
            handlers_[next_++](w);
        } else {
            ++unexpected;
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(-99);
        }
    }

    std::vector<Handler> handlers_;
    size_t next_ = 0;
    QTimer timer_;
};

}  // namespace testsupport
