#pragma once
// InfoBar: a status bar that docks itself along the bottom edge of the widget
// it is placed in (its "window"), 18 pixels high and 14 pixels short of the
// right edge, and follows that widget's width and bottom edge on resize.
// It shows NumberPanels equal panels separated by thin lines, one text per
// panel aligned left ("L"), right ("R") or centred ("C").
//
// Panel texts come from the comma-separated Text or from SetPanelText; a panel
// that already holds a non-empty text keeps it when Text changes. Alignments
// come from the comma-separated Orientation (any letter case) or SetPanelText;
// with two or more panels every paint takes them from Orientation again.
//
// Events: Open (once, at the end of the bar's own opening, when it is first
// shown or EnsureOpen() is called) and Paint (during every paint, after the
// background and the frame, before the separators and texts).

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

class InfoBar : public QWidget {
    Q_OBJECT
public:
    explicit InfoBar(QWidget* parent = nullptr);

    int NumberPanels() const { return mNumberPanels; }
    void setNumberPanels(int count);
    QString Text() const { return mText; }
    void setText(const QString& text);
    QString Orientation() const { return mOrientation; }
    void setOrientation(const QString& orientation);

    // Colours of the texts, the fill, and the frame and separators. Assigning
    // them does not repaint (the next paint shows them). The QRgb forms take
    // 24-bit values such as 0xFFFF66 (and 0x000000, which QColor cannot).
    QColor TextColor() const { return mTextColor; }
    void setTextColor(const QColor& color) { mTextColor = color; }
    void setTextColor(QRgb rgb24) { mTextColor = QColor::fromRgb(rgb24 & 0xFFFFFF); }
    QColor BackgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor& color) { mBackgroundColor = color; }
    void setBackgroundColor(QRgb rgb24) { mBackgroundColor = QColor::fromRgb(rgb24 & 0xFFFFFF); }
    QColor OutlineColor() const { return mOutlineColor; }
    void setOutlineColor(const QColor& color) { mOutlineColor = color; }
    void setOutlineColor(QRgb rgb24) { mOutlineColor = QColor::fromRgb(rgb24 & 0xFFFFFF); }

    // Panel numbers count from 1. Alignment 0 "L", 1 "R", 2 "C"; any other
    // value keeps the panel's code. A number outside 1..NumberPanels is ignored.
    void SetPanelText(int panel, const QString& text, int alignment);
    QString GetPanelText(int panel) const;  // "" outside 1..NumberPanels

    // The panels' texts and alignment codes, entry 0 being panel 1.
    const QStringList& PanelText() const { return mPanelText; }
    const QStringList& PanelOrientation() const { return mPOrient; }

    // Runs the opening steps now unless they have run already.
    void EnsureOpen();
    bool isOpened() const { return mOpened; }

    static constexpr int kBarHeight = 18;
    static constexpr int kRightGap = 14;

signals:
    void Open(InfoBar* sender);
    void Paint(InfoBar* sender, QPainter* g);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void DrawPanels(QPainter& g, int width, int height);
    void DrawStrings(QPainter& g);
    void SetupPanelOrientation();
    void SetupPanelText();
    void followWindow();

    QString PrintFont;
    int yPos = 0;
    int mNumberPanels = 1;
    int MaxTextWidth = 0;
    QString mText;
    QStringList mPanelText;
    int PanelStep = 0;
    QString mOrientation = QStringLiteral("L");
    QStringList mPOrient;
    int TextSize = 0;
    QColor mTextColor;
    QColor mBackgroundColor;
    QColor mOutlineColor;
    bool mOpened = false;
    int mRightDistance = 0;
    int mBottomDistance = 0;
};
