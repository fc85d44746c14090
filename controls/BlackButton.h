#pragma once
// BlackButton: the dark theme's push button, a capsule (a rectangle whose short
// ends are half circles) with a grey outline and a white caption centred on it.
// Black when idle, 0x4C4C4C while the pointer is over it, 0x808080 while it is
// held down. Action is raised on every release of the left mouse button that
// follows a press on the button, also when the pointer was dragged off first.
//
// The keyboard: the button takes the focus by Tab (not by a click) and shows
// it with a ring in the theme's focus colour. Space presses it (pressed while
// held, Action on release) and Return or Enter raises Action at once.
//
// Caption is a plain property: assigning it does not repaint by itself (the
// next hover or any other repaint shows it). Visible and Enabled are QWidget's.

#include <QString>
#include <QWidget>

class BlackButton : public QWidget {
    Q_OBJECT
public:
    explicit BlackButton(QWidget* parent = nullptr);

    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption) { mCaption = caption; }

    bool isMouseOver() const { return mMouseOver; }
    bool isMouseDown() const { return mMouseDown; }

signals:
    void Action(BlackButton* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void WriteCaption(class QPainter& g, int width, int height);

    QString mCaption = QStringLiteral("Button");
    bool mMouseOver = false;
    bool mMouseDown = false;
    bool mKeyDown = false;
};
