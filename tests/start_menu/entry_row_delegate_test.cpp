/*
 * Paints single list rows with EntryRowDelegate into an off-screen image and checks the resulting
 * pixels: icon, text position, selection colours, focus border and clipping. Each test builds a
 * delegate, has render() paint one row of the model, and reads the image back directly or through
 * inkBox(). Expected text positions come from referenceInkBox(), which draws the same string in
 * the same font on a blank image, so no glyph sizes are written into the tests.
 */
#include "start_menu/entry_row_delegate.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringListModel>

#include <gtest/gtest.h>

namespace rx5::start {
namespace {

// Pixels are mostly compared exactly, so these colours are opaque and differ from one another: a
// pixel's colour tells which part of the row painted it.
const QColor kBase(255, 255, 255);
const QColor kText(0, 0, 0);
const QColor kHighlight(0, 0, 200);
const QColor kHighlightedText(255, 255, 0);
const QColor kIconColours[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)};
constexpr int kRowTop = 48;  // the second row, so every offset is measured from the row's top
// Larger than the painted row on purpose: the row is 320 wide and fills the middle 48 of 144
// lines, so paint that strays outside it still lands in the image and is found.
constexpr int kImageWidth = 400;
constexpr int kImageHeight = 3 * 48;

// A 48 x 48 icon of one colour with a transparent 8 x 8 corner at the bottom right.
QPixmap solidIcon(const QColor& colour) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    // The clear corner lets a test tell a highlight blended over the icon's own pixels from one
    // laid over its whole square.
    for (int y = 40; y < 48; ++y) {
        for (int x = 40; x < 48; ++x) {
            image.setPixelColor(x, y, Qt::transparent);
        }
    }
    return QPixmap::fromImage(image);
}

ImageList solidIcons() {
    // The position in the list is the row the icon belongs to: row 1 is expected to show
    // kIconColours[1].
    return {solidIcon(kIconColours[0]), solidIcon(kIconColours[1]), solidIcon(kIconColours[2])};
}

QFont testFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text the same size whatever the screen's resolution. The row and
    // the reference both use this font, so a substituted face would change both alike.
    font.setPixelSize(14);
    font.setWeight(QFont::ExtraBold);
    return font;
}

// The smallest rectangle holding every pixel inside `area` that differs from `background`.
QRect inkBox(const QImage& image, const QRect& area, const QColor& background) {
    // Starts as a null rectangle, and uniting that with a pixel gives the pixel. An area without
    // ink therefore comes back null, which callers test with isNull().
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The comparison is exact, so a partly covered pixel at a glyph's edge counts as ink
            // too.
            if (image.pixelColor(x, y) != background) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The text as written with its character cell's top-left corner at `topLeft`.
QRect referenceInkBox(const QString& text, QPoint topLeft) {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBase);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(testFont());
        painter.setPen(kText);
        // drawText() takes the baseline, not the top, hence the ascent: a cell whose top is at 66
        // has its baseline at 66 plus the ascent.
        painter.drawText(topLeft + QPoint(0, QFontMetrics(testFont()).ascent()), text);
    }
    return inkBox(image, image.rect(), kBase);
}

class EntryRowDelegateTest : public testing::Test {
protected:
    // Draws row `row` of the model at kRowTop on the list's background, as the view does.
    QImage render(const EntryRowDelegate& delegate, int row, QStyle::State state) {
        QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(kBase);
        QStyleOptionViewItem option;
        option.rect = QRect(0, kRowTop, 320, 48);
        option.state = QStyle::State_Enabled | state;
        option.font = testFont();
        // The state carries no State_Active, so both groups get the same colours and the result
        // does not depend on which one the delegate reads.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            option.palette.setColor(group, QPalette::Base, kBase);
            option.palette.setColor(group, QPalette::Text, kText);
            option.palette.setColor(group, QPalette::Highlight, kHighlight);
            option.palette.setColor(group, QPalette::HighlightedText, kHighlightedText);
        }
        QPainter painter(&image);
        delegate.paint(&painter, option, m_model.index(row, 0));
        return image;
    }

    QString text(int row) const { return m_model.stringList().at(row); }

    QStringListModel m_model{{QStringLiteral("Install RX-5 Settings Utility"),
                              QStringLiteral("Open RX-5 User's Guide(.pdf)"),
                              QStringLiteral("View Corvala Web Site")}};
};

TEST_F(EntryRowDelegateTest, PlainRowShowsItsIconTopAlignedAndTextFiveInAndEighteenDown) {
    const EntryRowDelegate delegate(solidIcons());
    const QImage image = render(delegate, 1, {});

    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const bool transparent = x >= 40 && y >= 40;
            // An assertion stops at the first wrong pixel instead of reporting up to 48 x 48 =
            // 2304 of them.
            ASSERT_EQ(image.pixelColor(x, kRowTop + y), transparent ? kBase : kIconColours[1])
                << x << "," << y;
        }
    }
    // What the icon leaves of the row: 320 - 48 = 272 pixels.
    const QRect textArea(48, kRowTop, 272, 48);
    EXPECT_EQ(inkBox(image, textArea, kBase),
              referenceInkBox(text(1), QPoint(48 + 5, kRowTop + 18)));
    // Nothing outside the row and the column.
    EXPECT_TRUE(inkBox(image, QRect(0, 0, kImageWidth, kRowTop), kBase).isNull());
    EXPECT_TRUE(inkBox(image, QRect(0, kRowTop + 48, kImageWidth, 48), kBase).isNull());
    EXPECT_TRUE(inkBox(image, QRect(320, 0, kImageWidth - 320, kImageHeight), kBase).isNull());
}

TEST_F(EntryRowDelegateTest, SelectedRowUsesHighlightColoursAndABlendedIcon) {
    const EntryRowDelegate delegate(solidIcons());
    const QImage image = render(delegate, 0, QStyle::State_Selected);

    // Half the highlight over the icon's opaque pixels; the transparent corner stays clear.
    const QColor blended = image.pixelColor(10, kRowTop + 10);
    EXPECT_NEAR(blended.red(), (255 + 0) / 2, 2);
    EXPECT_NEAR(blended.green(), 0, 2);
    EXPECT_NEAR(blended.blue(), (0 + 200) / 2, 2);
    EXPECT_EQ(image.pixelColor(47, kRowTop + 47), kBase);

    // The whole text area in the highlight colour, the text in the highlight text colour.
    const QRect textArea(48, kRowTop, 272, 48);
    // The filled area is the background here, so ink is whatever is not highlight. The box must
    // equal that of black text on white, since selection changes colours but not positions.
    const QRect ink = inkBox(image, textArea, kHighlight);
    EXPECT_EQ(ink, referenceInkBox(text(0), QPoint(48 + 5, kRowTop + 18)));
    for (const QPoint corner :
         {textArea.topLeft(), textArea.topRight(), textArea.bottomLeft(), textArea.bottomRight()}) {
        EXPECT_EQ(image.pixelColor(corner), kHighlight);
    }
    // The box says nothing about the text's colour. Edge pixels are mixed with the background, so
    // it is enough that some fully covered pixels have the exact colour.
    int textPixels = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            textPixels += image.pixelColor(x, y) == kHighlightedText ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 0);
    EXPECT_EQ(image.pixelColor(320, kRowTop), kBase);
}

TEST_F(EntryRowDelegateTest, FocusedRowHasADottedRectangleAroundTheTextArea) {
    const EntryRowDelegate delegate(solidIcons());
    const QImage unfocused = render(delegate, 0, QStyle::State_Selected);
    const QImage focused = render(delegate, 0, QStyle::State_Selected | QStyle::State_HasFocus);

    const QRect textArea(48, kRowTop, 272, 48);
    int dots = 0;
    for (int x = textArea.left(); x <= textArea.right(); ++x) {
        // The selected row without focus must have plain highlight along these edges; otherwise
        // text touching them could be counted as dots.
        EXPECT_EQ(unfocused.pixelColor(x, textArea.top()), kHighlight);
        EXPECT_EQ(unfocused.pixelColor(x, textArea.bottom()), kHighlight);
        dots += focused.pixelColor(x, textArea.top()) == kHighlightedText ? 1 : 0;
        dots += focused.pixelColor(x, textArea.bottom()) == kHighlightedText ? 1 : 0;
    }
    for (int y = textArea.top(); y <= textArea.bottom(); ++y) {
        dots += focused.pixelColor(textArea.left(), y) == kHighlightedText ? 1 : 0;
        dots += focused.pixelColor(textArea.right(), y) == kHighlightedText ? 1 : 0;
    }
    // Every other pixel of the border (corners are counted twice), nothing beyond it.
    const int border = 2 * textArea.width() + 2 * textArea.height();
    // The border counts 2 * 272 + 2 * 48 = 640 pixels, so about 320 dots are expected; the
    // tolerance takes up the corners and the phase of the pattern.
    EXPECT_NEAR(dots, border / 2, 4);
    // Left of the text area lies the icon, so the unfocused image supplies the expected colour; to
    // the right the row has ended and the background must show.
    EXPECT_EQ(focused.pixelColor(textArea.left() - 1, textArea.top()),
              unfocused.pixelColor(textArea.left() - 1, textArea.top()));
    EXPECT_EQ(focused.pixelColor(textArea.right() + 1, textArea.top()), kBase);
}

TEST_F(EntryRowDelegateTest, WithoutIconsTheTextAreaStartsAtTheLeftEdge) {
    const EntryRowDelegate delegate(ImageList{});
    const QImage image = render(delegate, 2, QStyle::State_Selected);

    const QRect textArea(0, kRowTop, 320, 48);
    EXPECT_EQ(image.pixelColor(0, kRowTop), kHighlight);
    EXPECT_EQ(inkBox(image, textArea, kHighlight),
              referenceInkBox(text(2), QPoint(5, kRowTop + 18)));
}

TEST_F(EntryRowDelegateTest, TextIsClippedAtTheColumnEnd) {
    // Sixty wide letters need far more than the 272 pixels available. Each test has its own
    // fixture, so the changed model does not reach the others.
    m_model.setData(m_model.index(0), QString(60, QLatin1Char('W')));
    const EntryRowDelegate delegate(solidIcons());
    const QImage image = render(delegate, 0, {});

    const QRect ink = inkBox(image, QRect(48, kRowTop, kImageWidth - 48, 48), kBase);
    // The searched area runs on to the image's edge, so unclipped text would give a larger value;
    // equality also shows that the text reaches the column's last pixel, 48 + 272 - 1 = 319.
    EXPECT_EQ(ink.right(), 319);
}

}  // namespace
}  // namespace rx5::start
