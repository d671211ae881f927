/*
 * Builds the panel icons by wrapping fixed SVG path data in path elements with round caps and
 * joins and passing that markup, with a colour, to the stroke icon builder; the delete icon
 * instead goes to the grid icon builder as a one-entry array of path data. Each call makes a new
 * drawable.
 */
#include "PanelIcons.h"

namespace
{
// One path element whose stroke ends and joins are rounded; the data is inserted as it stands, so
// it must hold no double quote.
juce::String roundPath (const char* pathData)
{
    return juce::String ("<path stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"") + pathData + "\"/>";
}

constexpr auto eyeOutline = "M2.036 12.322a1.012 1.012 0 0 1 0-.639C3.423 7.51 7.36 4.5 12 4.5c4.638 0 8.573 3.007 "
                            "9.963 7.178.07.207.07.431 0 .639C20.577 16.49 16.64 19.5 12 19.5c-4.638 0-8.573-3.007"
                            "-9.963-7.178Z";
constexpr auto eyePupil = "M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0Z";
constexpr auto hiddenEye =
    "M3.98 8.223A10.477 10.477 0 0 0 1.934 12C3.226 16.338 7.244 19.5 12 19.5c.993 0 1.953-.138 2.863-.395M6.228 "
    "6.228A10.451 10.451 0 0 1 12 4.5c4.756 0 8.773 3.162 10.065 7.498a10.522 10.522 0 0 1-4.293 5.774M6.228 6.228 "
    "3 3m3.228 3.228 3.65 3.65m7.894 7.894L21 21m-3.228-3.228-3.65-3.65m0 0a3 3 0 1 0-4.243-4.243m4.242 4.242L9.88 "
    "9.88";
constexpr auto refresh = "M16.023 9.348h4.992v-.001M2.985 19.644v-4.992m0 0h4.992m-4.993 0 3.181 3.183a8.25 8.25 0 0 "
                         "0 13.803 -3.7M4.031 9.865a8.25 8.25 0 0 1 13.803 -3.7l3.181 3.182m0 -4.991v4.99";
constexpr auto download = "M3 16.5v2.25A2.25 2.25 0 0 0 5.25 21h13.5A2.25 2.25 0 0 0 21 18.75V16.5M16.5 12L12 "
                          "16.5m0 0L7.5 12m4.5 4.5V3";
// A single entry, in the array form createGridIcon takes.
constexpr const char* deleteArtwork[]{
    "m600 111.09c-269.76 0-488.9 219.14-488.9 488.9 0 269.76 219.14 488.9 488.9 488.9 269.76 0 488.9-219.14 "
    "488.9-488.9 0-269.72-219.14-488.9-488.9-488.9zm-153.24 227.06c5.9062 0 11.578 2.3438 15.75 6.5156l121.78 "
    "121.78c8.6719 8.6719 22.734 8.6719 31.406 0l121.78-121.78c8.6719-8.6719 22.781-8.6719 31.453 0l86.438 "
    "86.438h-0.046875c8.6719 8.6719 8.6719 22.734 0 31.406l-121.78 121.78c-8.6719 8.6719-8.6719 22.734 0 "
    "31.406l121.78 121.78v0.046876c8.6719 8.6719 8.6719 22.734 0 31.406l-86.391 86.438c-8.6719 8.6719-22.781 "
    "8.6719-31.453 0l-121.78-121.82c-8.6719-8.6719-22.734-8.6719-31.406 0l-121.78 121.82c-8.6719 8.6719-22.781 "
    "8.6719-31.453 0l-86.391-86.438c-8.6719-8.6719-8.6719-22.734 0-31.406l121.78-121.82c8.6719-8.6719 "
    "8.6719-22.734 0-31.406l-121.78-121.78c-8.6719-8.6719-8.6719-22.734 0-31.406l86.391-86.438c4.1719-4.1719 "
    "9.8438-6.5156 15.703-6.5156z",
};
} // namespace

std::unique_ptr<juce::Drawable> createPanelEyeIcon (juce::Colour colour)
{
    // Outline and pupil are two path elements joined into one markup string, so the builder gets
    // both at once.
    return createStrokeIcon (roundPath (eyeOutline) + roundPath (eyePupil), colour);
}

std::unique_ptr<juce::Drawable> createPanelHiddenIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath (hiddenEye), colour);
}

std::unique_ptr<juce::Drawable> createPanelRefreshIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath (refresh), colour);
}

std::unique_ptr<juce::Drawable> createPanelDownloadIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath (download), colour);
}

std::unique_ptr<juce::Drawable> createPanelDeleteIcon (juce::Colour colour)
{
    // The count of 1 matches the array's single entry.
    return createGridIcon (deleteArtwork, 1, colour);
}
