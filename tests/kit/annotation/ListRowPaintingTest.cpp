/*
 * Checks the free row helpers: wrapNoteText, which breaks a note into lines for a row width;
 * measureRowText; and paintListRow and paintChecklistRow, which draw into transparent ARGB images.
 * Glyph widths depend on the installed font, so most wrapping checks test properties of the result
 * rather than exact lines. Painting checks read back pixel alpha at computed positions. Icons and
 * colours are white, so a pixel's alpha equals the opacity it was drawn at, and areas left
 * untouched keep alpha 0.
 */
#include "kit/annotation/ListRowPainting.h"

#include <gtest/gtest.h>

namespace
{
juce::Font noteFont()
{
    // The tests measure with this 11 px bold font so their widths line up with the wrapped and
    // painted note text.
    return juce::Font (juce::FontOptions (11.0f, juce::Font::bold));
}

/** Checks what holds whatever the font: every word is kept in order, no line but a broken
    first word is wider than the width, and no line could have taken the next word.
*/
void expectGreedyWrap (const juce::String& text, float available, const juce::StringArray& lines)
{
    const auto font = noteFont();
    // Tokens are split on single spaces and empty ones dropped, so runs of spaces do not count as
    // words.
    auto words = juce::StringArray::fromTokens (text, " ", "");
    words.removeEmptyStrings();
    auto joined = juce::StringArray::fromTokens (lines.joinIntoString (" "), " ", "");
    joined.removeEmptyStrings();
    EXPECT_EQ (joined, words) << lines.joinIntoString ("|");

    for (int i = 0; i < lines.size(); ++i)
    {
        EXPECT_LE (measureRowText (font, lines[i]), available) << lines[i];
        if (i + 1 < lines.size())
        {
            // Only the first word of the next line is tried, which is enough to show the wrap was
            // greedy.
            const auto next = juce::StringArray::fromTokens (lines[i + 1], " ", "")[0];
            EXPECT_GT (measureRowText (font, lines[i] + " " + next), available) << lines[i] << " + " << next;
        }
    }
}

TEST (WrapNoteText, EmptyNotesReadNoNoteAndEmptyParagraphsStay)
{
    EXPECT_EQ (wrapNoteText ("", 300, false, -1), juce::StringArray ("(no note)"));
    // A note of nothing but whitespace, even across several paragraphs, counts as empty.
    EXPECT_EQ (wrapNoteText ("  \n ", 300, false, -1), juce::StringArray ("(no note)"));
    EXPECT_EQ (wrapNoteText ("a\n\nb", 300, false, -1), juce::StringArray ("a", "", "b"));
    // A whitespace-only paragraph between others becomes an empty line rather than being dropped.
    EXPECT_EQ (wrapNoteText ("a\n   \nb", 300, false, -1), juce::StringArray ("a", "", "b"));
}

TEST (WrapNoteText, TheAvailableWidthLeavesTheInsetAndTheIconMargin)
{
    const juce::String text ("the low shelf at ten Hz is far too loud on it");
    struct Case
    {
        int width;
        bool extraIcon;
        int inset;
        float available;
    };
    // 100 - 28 - 42, then the extra icon's 60, then an inset of its own.
    for (const auto& c : { Case{ 100, false, -1, 30.0f }, Case{ 160, true, -1, 72.0f }, Case{ 150, false, 22, 86.0f } })
    {
        // An inset of -1 stands for the default 28, and the extra icon widens the right margin
        // from 42 to 60: 160 - 28 - 60 = 72, and 150 - 22 - 42 = 86.
        SCOPED_TRACE (c.width);
        expectGreedyWrap (text, c.available, wrapNoteText (text, c.width, c.extraIcon, c.inset));
    }
}

TEST (WrapNoteText, OnlyAFirstOverWideWordIsBroken)
{
    // Width 50 leaves 1 pixel: the first word falls apart, the later ones stand whole.
    EXPECT_EQ (wrapNoteText ("hello world again\nab cd", 50, false, -1),
               juce::StringArray ({ "h", "e", "l", "l", "o", "world", "again", "a", "b", "cd" }));

    // With room for some letters, the pieces fill their lines and the last one takes a
    // following word only if it fits.
    const auto lines = wrapNoteText ("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz", 110, false, -1);
    // Width 110 leaves 110 - 28 - 42 = 40 px, the bound each piece is held to below.
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[lines.size() - 1], "abcdefghijklmnopqrstuvwxyz");
    // Dropping the whole second word, 26 characters, from the joined lines leaves the first word,
    // so the pieces keep every letter in order.
    EXPECT_EQ (lines.joinIntoString ("").dropLastCharacters (26), "abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < lines.size() - 1; ++i)
        EXPECT_LE (measureRowText (noteFont(), lines[i]), 40.0f) << lines[i];
}

//==============================================================================
/** A filled white square: its pixels' alpha is the opacity it was drawn at. */
std::unique_ptr<juce::Drawable> solidIcon()
{
    auto icon = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 12.0f, 12.0f);
    icon->setPath (square);
    icon->setFill (juce::Colours::white);
    return icon;
}

juce::Image paintRow (const ListRowSpec& rowLook, int imageHeight = 80)
{
    // The image is cleared on creation, so any nonzero alpha comes from the painter; its height
    // defaults to 80, more than any row drawn here.
    juce::Image image (juce::Image::ARGB, rowLook.width, imageHeight, true);
    juce::Graphics g (image);
    paintListRow (g, rowLook);
    return image;
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;
    // Probes are clipped to the image; an area outside it yields 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, (int)image.getPixelAt (x, y).getAlpha());
    return result;
}

ListRowSpec plainRow (const juce::StringArray& lines)
{
    ListRowSpec rowLook;
    rowLook.y = 0;
    rowLook.width = 200;
    rowLook.height = 44;
    rowLook.done = false;
    rowLook.drawCard = false;
    rowLook.colour = juce::Colours::white;
    // Only a pointer to lines is stored, so the caller's array must outlive every use of the spec.
    rowLook.lines = &lines;
    return rowLook;
}

TEST (PaintListRow, IconOpacitiesFollowHoverZoneAndVisibility)
{
    const juce::StringArray lines ("x");
    auto extra = solidIcon(), eye = solidIcon(), remove = solidIcon();
    struct Case
    {
        int zone;
        bool hovered;
        bool visible;
        float extra, eye, remove;
    };
    // Zones 1, 2 and 3 are the extra, eye and delete icons. Idle icons draw at 0.55, or 0.9 on a
    // hovered row, and the icon under the pointer at 1.0. A hidden row's eye drops to 0.28, or
    // 0.45 when hovered.
    const Case cases[]{
        { 0, false, true, 0.55f, 0.55f, 0.55f }, { 0, true, true, 0.9f, 0.9f, 0.9f },
        { 1, false, true, 1.0f, 0.55f, 0.55f },  { 1, true, false, 1.0f, 0.45f, 0.9f },
        { 2, true, false, 0.9f, 1.0f, 0.9f },    { 0, false, false, 0.55f, 0.28f, 0.55f },
        { 3, false, true, 0.55f, 0.55f, 1.0f },  { 3, true, true, 0.9f, 0.9f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zone) + (c.hovered ? " hovered" : "") + (c.visible ? "" : " hidden"));
        auto rowLook = plainRow (lines);
        rowLook.hoverZone = c.zone;
        rowLook.hovered = c.hovered;
        rowLook.visible = c.visible;
        rowLook.extraIcon = extra.get();
        rowLook.visibilityIcon = eye.get();
        rowLook.deleteIcon = remove.get();
        const auto image = paintRow (rowLook);
        // One line in a 44 high row: the block is 16 high at 14, the icons at 16.
        const auto alphaAt = [&] (int x) { return (int)image.getPixelAt (x, 22).getAlpha(); };
        // Icons start 57, 39 and 20 px from the right edge; adding 6 samples the middle of each 12
        // px square, and y 22 is its vertical middle.
        EXPECT_NEAR (alphaAt (200 - 57 + 6), c.extra * 255.0f, 2.0f);
        EXPECT_NEAR (alphaAt (200 - 39 + 6), c.eye * 255.0f, 2.0f);
        EXPECT_NEAR (alphaAt (200 - 20 + 6), c.remove * 255.0f, 2.0f);
    }

    // The painter leaves the opacity at 1 for whatever is drawn next.
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    juce::Graphics g (image);
    auto rowLook = plainRow (lines);
    rowLook.deleteIcon = remove.get();
    paintListRow (g, rowLook);
    g.setColour (juce::Colours::white);
    // A full-alpha fill after painting shows the painter restored the opacity to 1.
    g.fillRect (0, 50, 10, 10);
    EXPECT_EQ (image.getPixelAt (5, 55).getAlpha(), 255);
}

TEST (PaintListRow, AValueIsDrawnWholeOrNotAtAll)
{
    const juce::StringArray lines ("A");
    // Text starts at x 8 and the value at 6 px past the line's end; the probe runs up to 46 px
    // from the right edge.
    const auto lineEnd = 8 + (int)measureRowText (noteFont(), "A") + 6;
    const juce::Rectangle<int> valueArea (lineEnd, 14, 200 - 46 - lineEnd, 16);

    auto rowLook = plainRow (lines);
    rowLook.value = "max -1.00 dB";
    EXPECT_GT (maxAlpha (paintRow (rowLook), valueArea), 0);

    // A value too long for the space is skipped entirely, not clipped, so nothing shows in the
    // area.
    rowLook.value = "max -12.50 dB and a good deal more than the row can hold";
    EXPECT_EQ (maxAlpha (paintRow (rowLook), valueArea), 0);
}

TEST (PaintListRow, ARowDrawsOnlyTheLinesThatFitButAlwaysOne)
{
    const juce::StringArray lines ({ "MMMM", "MMMM", "MMMM" });
    // Lines are 16 px apart, so line n is probed from y 16n + 2 over 12 px, clear of its
    // neighbours.
    const auto linePixels = [&] (int height, int line)
    {
        auto rowLook = plainRow (lines);
        rowLook.height = height;
        // 48 high, so the block starts at the row's top for any height up to 49.
        return maxAlpha (paintRow (rowLook, 64), { 8, 16 * line + 2, 60, 12 });
    };
    // Height 20 holds only one line; height 10 holds none, yet the first line still shows; 40
    // holds two (32 <= 40 < 48); 48 holds all three.
    EXPECT_GT (linePixels (20, 0), 0);
    EXPECT_EQ (linePixels (20, 1), 0);
    EXPECT_EQ (linePixels (10, 1), 0);
    EXPECT_GT (linePixels (10, 0), 0);
    EXPECT_GT (linePixels (40, 1), 0);
    EXPECT_EQ (linePixels (40, 2), 0);
    EXPECT_GT (linePixels (48, 2), 0);
}

TEST (PaintListRow, ADoneHiddenRowIsFaintAndStruckThrough)
{
    const juce::StringArray lines ("MMMM");
    auto rowLook = plainRow (lines);
    rowLook.done = true;
    rowLook.visible = false;
    const auto image = paintRow (rowLook);
    // The line is at 14 to 30; the strike line at 22.
    const auto strikeLength = (int)measureRowText (noteFont(), "MMMM");
    // Done and hidden text draws at 0.18, the strike line at no less than 0.3 along the text's
    // full width, and nothing past its end.
    EXPECT_NEAR (maxAlpha (image, { 8, 14, 60, 8 }), 0.18f * 255.0f, 2.0f);
    EXPECT_GE (image.getPixelAt (8, 22).getAlpha(), 0.3f * 255.0f - 2.0f);
    EXPECT_GE (image.getPixelAt (8 + strikeLength - 2, 22).getAlpha(), 0.3f * 255.0f - 2.0f);
    EXPECT_EQ (maxAlpha (image, { 8 + strikeLength + 2, 22, 40, 1 }), 0);

    rowLook.done = false;
    rowLook.visible = true;
    const auto plain = paintRow (rowLook);
    // An ordinary row draws its text at 0.9.
    EXPECT_NEAR (maxAlpha (plain, { 8, 14, 60, 16 }), 0.9f * 255.0f, 2.0f);
}

TEST (PaintChecklistRow, DoneEntriesFadeTheirBarAndAreStruckThrough)
{
    const auto paint = [] (bool done)
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        paintChecklistRow (g, "MMMM\nMM", juce::Colours::white, done, { 0.0f, 0.0f, 200.0f, 60.0f });
        return image;
    };
    const auto open = paint (false), done = paint (true);

    // The bar over the 0.1 fill, away from its rounded ends.
    EXPECT_NEAR (open.getPixelAt (1, 30).getAlpha(), (0.5f + 0.1f * 0.5f) * 255.0f, 3.0f);
    EXPECT_NEAR (done.getPixelAt (1, 30).getAlpha(), (0.25f + 0.1f * 0.75f) * 255.0f, 3.0f);
    EXPECT_NEAR (open.getPixelAt (150, 30).getAlpha(), 0.1f * 255.0f, 2.0f);

    // Both lines drawn, the second below the first; only the done entry strikes them.
    const auto inkRows = [] (const juce::Image& image, int top) {
        return maxAlpha (image, { 8, top, 150, 16 }) > 0.3f * 255.0f;
    };
    // Tops 5 and 21 are 16 px apart, one line each.
    EXPECT_TRUE (inkRows (open, 5));
    EXPECT_TRUE (inkRows (open, 21));
    // The width of the first line as the painter draws it, prefix included, in a 13 px bold font.
    const auto firstWidth = (int)measureRowText (juce::Font (juce::FontOptions (13.0f)).boldened(),
                                                 juce::String::fromUTF8 ("\xe2\x98\x91 MMMM"));
    // At y 13 the strike reaches to just inside the end of the first line and stops within 3 px
    // past it.
    EXPECT_GE (done.getPixelAt (8 + firstWidth - 2, 13).getAlpha(), (0.5f + 0.1f * 0.5f) * 255.0f - 3.0f);
    EXPECT_LT (done.getPixelAt (8 + firstWidth + 3, 13).getAlpha(), 0.2f * 255.0f);
}
} // namespace
