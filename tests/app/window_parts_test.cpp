// The plain window parts: labels that keep their whole text visible, and the
// page panel that reports its page changes.
#include "WindowParts.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The design size is kept where the text fits, as with "Tables" in 136 pixels, and reduced for the
// two longer texts, but not below kSmallestPointSize.
TEST(Label, ShowsItsWholeTextInItsWidth)
{
    const struct {
        const char* text;
        int width;
        bool keepsSize;
    } cases[] = {
        {"Tables", 136, true},
        {"Enter database extension", 152, false},
        {"a_database_file_with_a_rather_long_name.sqlite", 406, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label label;
        label.setFont(DesignFont("Gill Sans", 14));
        label.setGeometry(0, 0, c.width, 20);
        label.setText(c.text);
        const QFont fitted = label.fittedFont();
        // Measured with the fitted font, because font() still returns the size that was set; the
        // next check compares the two.
        EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(label.text()), c.width);
        EXPECT_EQ(fitted.pointSizeF() == label.font().pointSizeF(), c.keepsSize);
        EXPECT_GE(fitted.pointSizeF(), Label::kSmallestPointSize);
    }
}

// Of the three calls, 0 to 1 and 1 to 0 are changes, while setting 1 again must stay silent, so
// two signals are expected.
TEST(PagePanel, ReportsEachChangeOfPage)
{
    PagePanel panel(2);
    QSignalSpy changes(&panel, &PagePanel::Change);
    EXPECT_EQ(panel.PanelCount(), 2);
    EXPECT_EQ(panel.Value(), 0);
    panel.setValue(1);
    panel.setValue(1);
    panel.setValue(0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(panel.Value(), 0);
}

}  // namespace
