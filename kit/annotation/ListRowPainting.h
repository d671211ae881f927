#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

/** One row of the annotation panels' lists, as the panels describe it on every paint. Points
    to lines and icons the panel owns for the duration of the call.
*/
struct ListRowSpec
{
    juce::int32 y = 0;
    juce::int32 width = 0;
    juce::int32 height = 0;
    bool hovered = false;
    bool done = true; ///< both panels set it for every row
    bool visible = true;
    bool showCheckbox = false;
    juce::int32 indent = 0;
    bool highlightOnHover = true;
    bool drawCard = true;
    juce::int32 hoverZone = 0; ///< 0 none, 1 extra icon, 2 visibility icon, 3 delete icon
    juce::Colour colour{ 0xff00c9dbu };
    const juce::StringArray* lines = nullptr;
    juce::String subtitle;
    juce::String value;
    juce::Drawable* visibilityIcon = nullptr;
    juce::Drawable* deleteIcon = nullptr;
    juce::Drawable* extraIcon = nullptr;
};

/** The icon zones at a row's right, shared by the painter and the panels' hit tests. */
namespace ListRowZone
{
constexpr int none = 0;
constexpr int extra = 1;
constexpr int visibility = 2;
constexpr int remove = 3;

/** The zone under a pointer's x in a list of width w; withExtra adds the extra icon's zone. */
inline int at (float x, int w, bool withExtra)
{
    if (x > (float)(w - 24))
        return remove;
    if (x > (float)(w - 42))
        return visibility;
    if (withExtra && x > (float)(w - 60))
        return extra;
    return none;
}
} // namespace ListRowZone

/** The note's display lines for a row of a list of the given width; a negative leftInset
    stands for 28. An empty note reads "(no note)".
*/
juce::StringArray wrapNoteText (const juce::String& text, int width, bool hasExtraIcon, int leftInset);

void paintListRow (juce::Graphics& g, const ListRowSpec& rowLook);

/** The older checklist entry: a box glyph, the text and a bar at the left. */
void paintChecklistRow (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool done,
                        juce::Rectangle<float> area);

/** Width of the text on one line in the font, whitespace included. */
float measureRowText (const juce::Font& font, const juce::String& text);

/** The height of the annotation panels' header, above their lists. */
constexpr int panelHeaderHeight = 44;

/** One icon of a panel's header, drawn fully opaque while the pointer is over it. */
struct PanelHeaderIcon
{
    juce::Drawable* icon = nullptr; ///< none: not drawn
    juce::Rectangle<int> area;
    bool hovered = false;
};

/** A panel's header: its title, its icons and the line under it, across the panel's width. */
void paintPanelHeader (juce::Graphics& g, const juce::Component& panel, const juce::String& title,
                       std::initializer_list<PanelHeaderIcon> icons);

/** Moves a list's hover to the row and icon zone: the pointer becomes a hand over an icon, and
    the list repaints only when the hover changed. */
void moveRowHover (juce::Component& list, juce::int32& hoveredRow, juce::int32& hoverZone, int row, int zone);

/** Where a pointer over the list is, in its coordinates; none when no pointer is over it. */
std::optional<juce::Point<float>> pointerOverRows (const juce::Component& list);
