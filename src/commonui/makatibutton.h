// Push button with several caption lines, caption alignment and offsets, its own frame looks
// and mouse enter/leave events. Used on the forms of all four programs.
#pragma once

#include "common/makatipaint.h"

#include <QPushButton>
#include <QStringList>

namespace t4 {

class TMakatiButton : public QPushButton {
    Q_OBJECT
public:
    explicit TMakatiButton(QWidget* parent = nullptr);

    // Caption lines, shown only while the caption (text()) is empty.
    QStringList CaptionLines() const { return captionLines_; }
    void setCaptionLines(const QStringList& lines);

    QColor Color() const { return props_.color; }
    void setColor(const QColor& c);
    TCapAlignH CapAlignH() const { return props_.capAlignH; }
    void setCapAlignH(TCapAlignH v);
    TCapAlignV CapAlignV() const { return props_.capAlignV; }
    void setCapAlignV(TCapAlignV v);
    TButtonStyle ButtonStyle() const { return props_.buttonStyle; }
    void setButtonStyle(TButtonStyle v);
    bool CapFixed() const { return props_.capFixed; }
    void setCapFixed(bool v);
    bool Focusline() const { return props_.focusline; }
    void setFocusline(bool v);
    int CapOffsetH() const { return props_.capOffsetH; }
    void setCapOffsetH(int v);
    int CapOffsetV() const { return props_.capOffsetV; }
    void setCapOffsetV(int v);
    QColor FrameColor() const { return props_.frameColor; }
    void setFrameColor(const QColor& c);
    QColor EdgeHighlight() const { return props_.edgeHighlight; }
    void setEdgeHighlight(const QColor& c);
    QColor EdgeShadow() const { return props_.edgeShadow; }
    void setEdgeShadow(const QColor& c);

    bool MouseIn() const { return mouseIn_; }
    bool BDown() const { return bDown_; }

    // The caption as drawn: the caption, or the caption lines one under the other.
    QString captionText() const;
    // What the next paint draws.
    MakatiPaint currentPaint() const;

signals:
    void OnMouseEnter(QObject* sender);
    void OnMouseLeave(QObject* sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    template <class T>
    void setProp(T& field, const T& value);
    void mouseEnter();
    bool leftHeld() const;

    MakatiProps props_;
    QStringList captionLines_;
    bool mouseIn_ = false;
    bool bDown_ = false;
};

}  // namespace t4
