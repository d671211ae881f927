/*
 * Builds the program's icons as juce::Drawable objects by writing small SVG documents as text,
 * tinting them with a given colour, and handing that text to JUCE's SVG parser. The builders set
 * up the root element: stroked line art and filled shapes on a 24-unit viewBox, filled artwork on
 * a 1200-unit grid (plain or even-odd), and layered 24-unit paths that each get their own alpha.
 * The named create...Icon functions only choose a builder and its path data. Every call therefore
 * parses a new Drawable, so a caller can rebuild an icon in another colour. Colours reach the SVG
 * through svgColourText, and circles through createCirclePath.
 */
#include "Icons.h"

namespace
{
// The opening tag is left unclosed on purpose, so each builder can append its attributes and then
// add the closing ">" itself.
constexpr auto svgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
// Width and height of the square viewBox used by the grid artwork; the artwork coordinates below
// are written in these units.
constexpr int gridSize = 1200;

// Every builder returns this parser result as it is, without checking it, so callers receive
// whatever createFromSVGString produced.
std::unique_ptr<juce::Drawable> parse (const juce::String& svg)
{
    return juce::Drawable::createFromSVGString (svg);
}

juce::String attribute (const char* name, const juce::String& value)
{
    // Produces a leading space, the name, and the value in double quotes, for example attribute
    // ("fill", "none") gives ` fill="none"`. The value is inserted verbatim, so it must not
    // contain a double quote.
    return juce::String (" ") + name + "=\"" + value + "\"";
}

/** A stroked path with round caps and joins, as most line icons draw. */
juce::String roundPath (const char* pathData)
{
    // Only the caps and joins are set here; the stroke width and colour come from the root element
    // that createStrokeIcon writes round this body.
    return "<path" + attribute ("stroke-linecap", "round") + attribute ("stroke-linejoin", "round") +
           attribute ("d", pathData) + "/>";
}

/** The bolder single-line icons: round caps, a heavier stroke, no join needed. */
std::unique_ptr<juce::Drawable> createBoldLineIcon (const char* pathData, juce::Colour colour)
{
    // The stroke-width on the path itself takes precedence over the 1.5 that createStrokeIcon sets
    // on the root, so these lines come out heavier than the other stroked icons.
    return createStrokeIcon ("<path" + attribute ("stroke-linecap", "round") + attribute ("stroke-width", "2.4") +
                                 attribute ("d", pathData) + "/>",
                             colour);
}

template <size_t count>
std::unique_ptr<juce::Drawable> createGridIcon (const char* const (&paths)[count], juce::Colour colour)
{
    // The leading :: calls the global pointer-and-count overload further down, not this template,
    // which only supplies the array's length.
    return ::createGridIcon (paths, (int)count, colour);
}

template <size_t count>
std::unique_ptr<juce::Drawable> createLayeredIcon (const IconLayer (&layers)[count], juce::Colour colour)
{
    // Same forwarding as above: the array length becomes the count for the global
    // createLayeredIcon.
    return ::createLayeredIcon (layers, (int)count, colour);
}

juce::String number (float value)
{
    // Formats with three decimal places, so createCirclePath writes 12.0f as "12.000" and 4.8f as
    // "4.800".
    return juce::String (value, 3);
}

//==============================================================================
// Artwork of the 1200-unit icons, drawn as filled outlines.
constexpr const char* layersArtwork[]{
    "M150 330L600 130L1050 330L600 530ZM150 540L240 500L600 660L960 500L1050 540L600 740Z"
    "M150 750L240 710L600 870L960 710L1050 750L600 950Z",
};
constexpr const char* cornersArtwork[]{
    "M150 150L480 150L480 250L250 250L250 480L150 480ZM1050 480L950 480L950 250L720 250"
    "L720 150L1050 150ZM150 720L250 720L250 950L480 950L480 1050L150 1050ZM1050 1050L720 1050"
    "L720 950L950 950L950 720L1050 720ZM600 480A120 120 0 0 1 600 720A120 120 0 0 1 600 480Z",
};
constexpr const char* dataPageArtwork[]{
    "M330 120L870 120A110 110 0 0 1 980 230L980 970A110 110 0 0 1 870 1080L330 1080A110 110 0 0 1 220 970"
    "L220 230A110 110 0 0 1 330 120ZM350 210A40 40 0 0 0 310 250L310 950A40 40 0 0 0 350 990"
    "L850 990A40 40 0 0 0 890 950L890 250A40 40 0 0 0 850 210ZM460 330L740 330A40 40 0 0 1 780 370"
    "L780 370A40 40 0 0 1 740 410L460 410A40 40 0 0 1 420 370L420 370A40 40 0 0 1 460 330Z"
    "M460 510L740 510A40 40 0 0 1 780 550L780 550A40 40 0 0 1 740 590L460 590A40 40 0 0 1 420 550"
    "L420 550A40 40 0 0 1 460 510ZM460 690L600 690A40 40 0 0 1 640 730L640 730A40 40 0 0 1 600 770"
    "L460 770A40 40 0 0 1 420 730L420 730A40 40 0 0 1 460 690Z",
};
// Each string in an artwork array becomes a separate path element in createGridIcon, so the pieces
// are filled independently rather than as subpaths of one shape.
constexpr const char* dishArtwork[]{
    "M130 560L1070 560A470 470 0 0 1 130 560Z",
    "M600 205A125 125 0 0 1 600 455A125 125 0 0 1 600 205Z",
};
constexpr const char* pauseArtwork[]{
    "M370 180L440 180A80 80 0 0 1 520 260L520 940A80 80 0 0 1 440 1020L370 1020A80 80 0 0 1 290 940"
    "L290 260A80 80 0 0 1 370 180Z",
    "M760 180L830 180A80 80 0 0 1 910 260L910 940A80 80 0 0 1 830 1020L760 1020A80 80 0 0 1 680 940"
    "L680 260A80 80 0 0 1 760 180Z",
};
constexpr const char* broadcastArtwork[]{
    "M600 500A100 100 0 0 1 600 700A100 100 0 0 1 600 500Z",
    "M817.4 404.3A292.5 292.5 0 0 1 817.4 795.7A42.5 42.5 0 0 1 754.2 738.8A207.5 207.5 0 0 0 754.2 461.2"
    "A42.5 42.5 0 0 1 817.4 404.3Z",
    "M932.6 300.6A447.5 447.5 0 0 1 932.6 899.4A42.5 42.5 0 0 1 869.4 842.6A362.5 362.5 0 0 0 869.4 357.4"
    "A42.5 42.5 0 0 1 932.6 300.6Z",
    "M1047.7 196.8A602.5 602.5 0 0 1 1047.7 1003.2A42.5 42.5 0 0 1 984.6 946.3A517.5 517.5 0 0 0 984.6 253.7"
    "A42.5 42.5 0 0 1 1047.7 196.8Z",
    "M382.6 795.7A292.5 292.5 0 0 1 382.6 404.3A42.5 42.5 0 0 1 445.8 461.2A207.5 207.5 0 0 0 445.8 738.8"
    "A42.5 42.5 0 0 1 382.6 795.7Z",
    "M267.4 899.4A447.5 447.5 0 0 1 267.4 300.6A42.5 42.5 0 0 1 330.6 357.4A362.5 362.5 0 0 0 330.6 842.6"
    "A42.5 42.5 0 0 1 267.4 899.4Z",
    "M152.3 1003.2A602.5 602.5 0 0 1 152.3 196.8A42.5 42.5 0 0 1 215.4 253.7A517.5 517.5 0 0 0 215.4 946.3"
    "A42.5 42.5 0 0 1 152.3 1003.2Z",
};
constexpr const char* removeArtwork[]{
    "M600 120A480 480 0 0 1 600 1080A480 480 0 0 1 600 120ZM732.9 379.4L600 512.3L467.1 379.4"
    "L379.4 467.1L512.3 600L379.4 732.9L467.1 820.6L600 687.7L732.9 820.6L820.6 732.9L687.7 600"
    "L820.6 467.1Z",
};
constexpr const char* infinityArtwork[]{
    "M524.1 751.9A220 220 0 1 1 524.1 448.1L451.8 517.1A120 120 0 1 0 451.8 682.9ZM675.9 448.1"
    "A220 220 0 1 1 675.9 751.9L748.2 682.9A120 120 0 1 0 748.2 517.1ZM524.1 448.1L748.2 682.9"
    "L675.9 751.9L451.8 517.1ZM451.8 682.9L675.9 448.1L748.2 517.1L524.1 751.9Z",
};
constexpr const char* updateArtwork[]{
    "M806.6 241.5A440 440 0 1 1 347.6 269.6L405 351.5A340 340 0 1 0 759.6 329.8ZM281.7 175.4"
    "L545.7 243.8L470.9 445.7ZM783.1 235.7A50 50 0 0 1 783.1 335.7A50 50 0 0 1 783.1 235.7Z",
};
constexpr const char* undoArtwork[]{
    "M120 400L420 170L420 630ZM410 350L740 350A280 280 0 0 1 740 910L420 910A50 50 0 0 1 420 810"
    "L740 810A180 180 0 0 0 740 450L410 450Z",
};
constexpr const char* redoArtwork[]{
    "M1080 400L780 170L780 630ZM790 350L460 350A280 280 0 0 0 460 910L780 910A50 50 0 0 0 780 810"
    "L460 810A180 180 0 0 1 460 450L790 450Z",
};
// Stored as a single string rather than an array because createEvenOddGridIcon takes exactly one
// path and relies on even-odd filling to cut the inner outlines out of the outer one.
constexpr auto textArtwork =
    "M300 150L900 150A150 150 0 0 1 1050 300L1050 900A150 150 0 0 1 900 1050L300 1050A150 150 0 0 1 150 900"
    "L150 300A150 150 0 0 1 300 150ZM310 240L890 240A70 70 0 0 1 960 310L960 890A70 70 0 0 1 890 960"
    "L310 960A70 70 0 0 1 240 890L240 310A70 70 0 0 1 310 240ZM370 360L830 360L830 455"
    "L647 455L647 850L553 850L553 455L370 455Z";
constexpr auto stylePageArtwork =
    "M766 1029A460 460 0 1 1 1029 766A190 190 0 0 0 766 1029ZM380 350A80 80 0 0 1 380 510"
    "A80 80 0 0 1 380 350ZM600 250A80 80 0 0 1 600 410A80 80 0 0 1 600 250ZM820 350A80 80 0 0 1 820 510"
    "A80 80 0 0 1 820 350ZM360 600A80 80 0 0 1 360 760A80 80 0 0 1 360 600ZM650 710A70 70 0 0 1 650 850"
    "A70 70 0 0 1 650 710Z";

//==============================================================================
// Layers shared by the graph icons, on the 24-unit grid.
constexpr auto graphLine = "M21.39 3.98L16.39 9.9L11.91 6.41L6.88 11.94L2.46 8.84L1.54 10.16L7.12 14.06L12.09 8.59"
                           "L16.61 12.1L22.61 5.02Z";
// These layers are combined in several different orders by the graph icons at the end of the file;
// later layers paint over earlier ones.
constexpr auto graphArea = "M22 4.5L16.5 11L12 7.5L7 13L2 9.5L2 17L22 17Z";
constexpr auto graphBand = "M2 17.6h20V21H2z";
constexpr auto arrowDown = "M7.3 14.4L8.7 14.4L8.7 18L10.4 18L8 21.2L5.6 18L7.3 18Z";
constexpr auto arrowUp = "M15.3 21.2L16.7 21.2L16.7 17.6L18.4 17.6L16 14.4L13.6 17.6L15.3 17.6Z";

// These values are multiplied into the caller's colour alpha by createLayeredIcon. For an opaque
// colour, areaAlpha gives a layer alpha of about 0.33.
constexpr float bandAlpha = 0.235732f;
constexpr float areaAlpha = 0.330025f;

// Twelve rounded teeth about (12, 12), reaching about 8 units out, run against the
// circle of createCirclePath.
const juce::String cogOutline =
    "m19.99 12.996c0.082 -0.661 0.082 -1.33 0 -1.992c-0.093 -0.744 -1.654 0.302 -1.761 -0.237"
    "c-0.055 -0.276 -0.127 -0.547 -0.218 -0.813c-0.177 -0.521 1.698 -0.395 1.406 -1.086"
    "c-0.259 -0.614 -0.594 -1.193 -0.996 -1.725c-0.452 -0.598 -1.282 1.089 -1.644 0.675"
    "c-0.185 -0.211 -0.384 -0.41 -0.595 -0.595c-0.414 -0.362 1.273 -1.191 0.675 -1.644"
    "c-0.532 -0.402 -1.111 -0.737 -1.725 -0.996c-0.691 -0.292 -0.566 1.584 -1.086 1.406"
    "c-0.266 -0.091 -0.537 -0.163 -0.813 -0.218c-0.54 -0.107 0.507 -1.668 -0.237 -1.761"
    "c-0.661 -0.082 -1.33 -0.082 -1.992 0c-0.744 0.093 0.302 1.654 -0.237 1.761c-0.276 0.055 -0.547 0.127 -0.813 0.218"
    "c-0.521 0.177 -0.395 -1.698 -1.086 -1.406c-0.614 0.259 -1.193 0.594 -1.725 0.996c-0.598 0.452 1.089 1.282 0.675 "
    "1.644"
    "c-0.211 0.185 -0.41 0.384 -0.595 0.595c-0.362 0.414 -1.191 -1.273 -1.644 -0.675c-0.402 0.532 -0.737 1.111 -0.996 "
    "1.725"
    "c-0.292 0.691 1.584 0.566 1.406 1.086c-0.091 0.266 -0.163 0.537 -0.218 0.813c-0.107 0.54 -1.668 -0.507 -1.761 "
    "0.237"
    "c-0.082 0.661 -0.082 1.33 0 1.992c0.093 0.744 1.654 -0.302 1.761 0.237c0.055 0.276 0.127 0.547 0.218 0.813"
    "c0.177 0.521 -1.698 0.395 -1.406 1.086c0.259 0.614 0.594 1.193 0.996 1.725c0.452 0.598 1.282 -1.089 1.644 -0.675"
    "c0.185 0.211 0.384 0.41 0.595 0.595c0.414 0.362 -1.273 1.191 -0.675 1.644c0.532 0.402 1.111 0.737 1.725 0.996"
    "c0.691 0.292 0.566 -1.584 1.086 -1.406c0.266 0.091 0.537 0.163 0.813 0.218c0.54 0.107 -0.507 1.668 0.237 1.761"
    "c0.661 0.082 1.33 0.082 1.992 0c0.744 -0.093 -0.302 -1.654 0.237 -1.761c0.276 -0.055 0.547 -0.127 0.813 -0.218"
    "c0.521 -0.177 0.395 1.698 1.086 1.406c0.614 -0.259 1.193 -0.594 1.725 -0.996c0.598 -0.452 -1.089 -1.282 -0.675 "
    "-1.644"
    "c0.211 -0.185 0.41 -0.384 0.595 -0.595c0.362 -0.414 1.191 1.273 1.644 0.675c0.402 -0.532 0.737 -1.111 0.996 -1.725"
    "c0.292 -0.691 -1.584 -0.566 -1.406 -1.086c0.091 -0.266 0.163 -0.537 0.218 -0.813c0.107 -0.54 1.668 0.507 1.761 "
    "-0.237z";
} // namespace

//==============================================================================
juce::String svgColourText (juce::Colour colour)
{
    // getARGB packs the colour as 0xAARRGGBB in a 32-bit unsigned value.
    const auto argb = colour.getARGB();
    // Rotates alpha from the top byte to the bottom byte within 32 bits, giving #RRGGBBAA order.
    // Opaque red 0xFFFF0000 becomes 0xFF000000 | 0xFF = 0xFF0000FF.
    const auto rgba = (argb << 8) | (argb >> 24);
    // Padding matters when red is zero: opaque blue 0xFF0000FF rotates to 0x0000FFFF, which is
    // "ffff" as hex and becomes "#0000ffff" after padding to eight digits.
    return "#" + juce::String::toHexString ((juce::int64)rgba).paddedLeft ('0', 8);
}

// Sets up line art: no fill, a 24-unit viewBox, a 1.5 stroke and the stroke colour on the root,
// all inherited by the body's paths unless a path overrides them.
std::unique_ptr<juce::Drawable> createStrokeIcon (const juce::String& body, juce::Colour colour)
{
    return parse (svgOpen + attribute ("fill", "none") + attribute ("viewBox", "0 0 24 24") +
                  attribute ("stroke-width", "1.5") + attribute ("stroke", svgColourText (colour)) + ">" + body +
                  "</svg>");
}

// The filled counterpart of createStrokeIcon: the fill colour is set on the root and no stroke is
// given, so the body's paths are drawn as solid shapes.
std::unique_ptr<juce::Drawable> createFilledIcon (const juce::String& body, juce::Colour colour)
{
    return parse (svgOpen + attribute ("viewBox", "0 0 24 24") + attribute ("fill", svgColourText (colour)) + ">" +
                  body + "</svg>");
}

std::unique_ptr<juce::Drawable> createGridIcon (const char* const* pathData, int count, juce::Colour colour)
{
    // The fill is set once on the root, so every path appended below shares the same colour.
    auto svg = svgOpen + attribute ("viewBox", "0 0 " + juce::String (gridSize) + " " + juce::String (gridSize)) +
               attribute ("fill", svgColourText (colour)) + ">";
    // count must not exceed the array's length; the template overload above guarantees this by
    // passing the array size.
    for (int i = 0; i < count; ++i)
        svg << "<path" << attribute ("d", pathData[i]) << "/>";
    return parse (svg + "</svg>");
}

std::unique_ptr<juce::Drawable> createEvenOddGridIcon (const char* pathData, juce::Colour colour)
{
    // Only one path is written, and the even-odd rule turns subpaths that lie inside other
    // subpaths into holes, whatever direction they are drawn in.
    return parse (svgOpen + attribute ("viewBox", "0 0 " + juce::String (gridSize) + " " + juce::String (gridSize)) +
                  attribute ("fill", svgColourText (colour)) + "><path" + attribute ("fill-rule", "evenodd") +
                  attribute ("d", pathData) + "/></svg>");
}

std::unique_ptr<juce::Drawable> createLayeredIcon (const IconLayer* layers, int count, juce::Colour colour)
{
    // No fill is set on the root, because every layer writes its own fill below.
    auto svg = svgOpen + attribute ("viewBox", "0 0 24 24") + ">";
    // Each layer's fill is the caller's colour with its alpha multiplied by the layer's alpha.
    // Layers are painted in array order, so later layers cover earlier ones.
    for (int i = 0; i < count; ++i)
        svg << "<path" << attribute ("fill", svgColourText (colour.withMultipliedAlpha (layers[i].alpha)))
            << attribute ("d", layers[i].pathData) << "/>";
    return parse (svg + "</svg>");
}

// Builds a circle of radius r about (12, 12) from four cubic quarter arcs, as path text meant to
// be appended to other 24-unit path data.
juce::String createCirclePath (float r)
{
    // 0.5522848 is the usual control-point ratio for approximating a quarter circle with a cubic
    // Bézier. For r = 4.8 it gives k ≈ 2.651, so r - k ≈ 2.149.
    const auto k = 0.5522848f * r;
    juce::String d;
    // Starts at the bottom of the circle; with r = 4.8 this writes "M12.000 16.800".
    d << "M" << number (12.0f) << " " << number (12.0f + r);
    d << "c" << number (-k) << " 0 " << number (-r) << " " << number (-(r - k)) << " " << number (-r) << " "
      << number (-r);
    // An "s" segment reuses the reflection of the previous curve's second control point, so only
    // half of the quarter arcs need a full "c". The order here is bottom, left, top, right, then
    // back to the bottom.
    d << "s" << number (r - k) << " " << number (-r) << " " << number (r) << " " << number (-r);
    d << "c" << number (k) << " 0 " << number (r) << " " << number (r - k) << " " << number (r) << " " << number (r);
    d << "s" << number (-(r - k)) << " " << number (r) << " " << number (-r) << " " << number (r);
    // The "z" closes the subpath, so the result can be joined directly onto another outline in the
    // same d attribute.
    return d + "z";
}

//==============================================================================
std::unique_ptr<juce::Drawable> createPlusIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M12 4.5v15m7.5-7.5h-15"), colour);
}

std::unique_ptr<juce::Drawable> createPencilIcon (juce::Colour colour)
{
    return createStrokeIcon (
        roundPath ("M4 20l1-4.6L15.6 4.8a2.1 2.1 0 0 1 3 0l.6.6a2.1 2.1 0 0 1 0 3L8.6 19 4 20zM13.6 "
                   "6.8l3.6 3.6"),
        colour);
}

std::unique_ptr<juce::Drawable> createCursorIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M5.5 3.5v14.6l3.9-3.6 2.9 6.1 2.3-1.1-2.9-6h5.4z"), colour);
}

std::unique_ptr<juce::Drawable> createSidebarIcon (juce::Colour colour)
{
    return createStrokeIcon (
        roundPath ("M5 4.5 H19 A2 2 0 0 1 21 6.5 V17.5 A2 2 0 0 1 19 19.5 H5 A2 2 0 0 1 3 17.5 V6.5 "
                   "A2 2 0 0 1 5 4.5 Z M9 4.5 V19.5"),
        colour);
}

std::unique_ptr<juce::Drawable> createMenuIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M3.75 6.75h16.5M3.75 12h16.5m-16.5 5.25h16.5"), colour);
}

std::unique_ptr<juce::Drawable> createCameraIcon (juce::Colour colour)
{
    // The two roundPath calls produce two separate path elements, and both take the stroke
    // settings from the root.
    return createStrokeIcon (roundPath ("M3 8.5A1.5 1.5 0 0 1 4.5 7h2.8l1.4-2h6.6l1.4 2h2.8A1.5 1.5 0 0 1 21 8.5v9a1.5 "
                                        "1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17.5z") +
                                 roundPath ("M15.5 12.75a3.5 3.5 0 1 1-7 0 3.5 3.5 0 0 1 7 0z"),
                             colour);
}

std::unique_ptr<juce::Drawable> createHelpIcon (juce::Colour colour)
{
    return createStrokeIcon (
        roundPath ("M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0zM15.75 12a3.75 3.75 0 1 1-7.5 0 3.75 3.75 "
                   "0 0 1 7.5 0zM5.64 5.64l3.71 3.71M14.65 14.65l3.71 3.71M18.36 5.64l-3.71 "
                   "3.71M9.35 14.65l-3.71 3.71"),
        colour);
}

std::unique_ptr<juce::Drawable> createInboxIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M3 13.5h4.4a1 1 0 0 1 .9.6l.9 1.8a1 1 0 0 0 .9.6h3.8a1 1 0 0 0 .9-.6l.9-1.8a1 "
                                        "1 0 0 1 .9-.6H21M3 13.5V18a1.5 1.5 0 0 0 1.5 1.5h15A1.5 1.5 0 0 0 21 "
                                        "18v-4.5M3 13.5l2.6-7.8A1.5 1.5 0 0 1 7 4.5h10a1.5 1.5 0 0 1 1.4 1.2L21 13.5"),
                             colour);
}

std::unique_ptr<juce::Drawable> createEyeIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M2.5 12C4.5 7.8 8 5.5 12 5.5s7.5 2.3 9.5 6.5c-2 4.2-5.5 6.5-9.5 6.5S4.5 16.2 "
                                        "2.5 12z") +
                                 roundPath ("M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0z"),
                             colour);
}

std::unique_ptr<juce::Drawable> createEyeSlashIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M2.5 12C4.5 7.8 8 5.5 12 5.5s7.5 2.3 9.5 6.5c-2 4.2-5.5 6.5-9.5 6.5S4.5 16.2 "
                                        "2.5 12zM15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0zM4 4l16 16"),
                             colour);
}

std::unique_ptr<juce::Drawable> createRibbonIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M6.5 3.5h11a1 1 0 0 1 1 1v16l-6.5-4.5-6.5 4.5v-16a1 1 0 0 1 1-1z"), colour);
}

std::unique_ptr<juce::Drawable> createRibbonSlashIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M6.5 3.5h11a1 1 0 0 1 1 1v16l-6.5-4.5-6.5 4.5v-16a1 1 0 0 1 1-1zM3.5 3.5l17 "
                                        "17"),
                             colour);
}

std::unique_ptr<juce::Drawable> createTagIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M3.5 4.5v6.1a1.5 1.5 0 0 0 .44 1.06l8.4 8.4a1.5 1.5 0 0 0 2.12 0l5.6-5.6a1.5 "
                                        "1.5 0 0 0 0-2.12l-8.4-8.4a1.5 1.5 0 0 0-1.06-.44H4.5a1 1 0 0 0-1 1z") +
                                 roundPath ("M8.75 7.5a1.25 1.25 0 1 1-2.5 0 1.25 1.25 0 0 1 2.5 0z"),
                             colour);
}

std::unique_ptr<juce::Drawable> createSparklesIcon (juce::Colour colour)
{
    return createStrokeIcon (
        roundPath ("M9.5 6.5c.5 3.5 1.5 4.5 5 5-3.5.5-4.5 1.5-5 5-.5-3.5-1.5-4.5-5-5 3.5-.5 4.5-1.5 "
                   "5-5zM17.5 2.5c.3 2.1.9 2.7 3 3-2.1.3-2.7.9-3 3-.3-2.1-.9-2.7-3-3 2.1-.3 2.7-.9 3-3zM17.5 "
                   "15c.3 2.1.9 2.7 3 3-2.1.3-2.7.9-3 3-.3-2.1-.9-2.7-3-3 2.1-.3 2.7-.9 3-3z"),
        colour);
}

std::unique_ptr<juce::Drawable> createDownloadIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M3.5 15.5v3a1.5 1.5 0 0 0 1.5 1.5h14a1.5 1.5 0 0 0 1.5-1.5v-3M12 3.5v12m0 "
                                        "0-4.5-4.5m4.5 4.5 4.5-4.5"),
                             colour);
}

std::unique_ptr<juce::Drawable> createSoundIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M4 9.5h3l5-4v13l-5-4H4a1 1 0 0 1-1-1v-3a1 1 0 0 1 1-1zM15.5 9a4.2 4.2 0 0 1 0 "
                                        "6M18 6.5a7.8 7.8 0 0 1 0 11"),
                             colour);
}

std::unique_ptr<juce::Drawable> createSpeechBubbleIcon (juce::Colour colour)
{
    return createStrokeIcon (
        roundPath ("M4.5 4.5h15A1.5 1.5 0 0 1 21 6v9a1.5 1.5 0 0 1-1.5 1.5H10l-4.5 3.5v-3.5h-1A1.5 "
                   "1.5 0 0 1 3 15V6a1.5 1.5 0 0 1 1.5-1.5z"),
        colour);
}

std::unique_ptr<juce::Drawable> createBarChartIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M4.5 20v-5h3.5v5zM10.25 20v-9h3.5v9zM16 20V5h3.5v15zM3 20h18"), colour);
}

std::unique_ptr<juce::Drawable> createRefreshIcon (juce::Colour colour)
{
    return createStrokeIcon (roundPath ("M19.05 9.43A7.5 7.5 0 0 0 5.5 8.25M5.5 4.25v4h4M4.95 14.57A7.5 7.5 0 0 0 18.5 "
                                        "15.75M18.5 19.75v-4h-4"),
                             colour);
}

std::unique_ptr<juce::Drawable> createAppearanceIcon (juce::Colour colour)
{
    // The second path turns the inherited stroke off and fills with the same colour, so a region
    // inside the stroked ring is drawn solid while the root still has no fill.
    return createStrokeIcon (roundPath ("M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0Z") + "<path" +
                                 attribute ("stroke", "none") + attribute ("fill", svgColourText (colour)) +
                                 attribute ("d", "M12 3.75a8.25 8.25 0 0 1 0 16.5Z") + "/>",
                             colour);
}

std::unique_ptr<juce::Drawable> createListIcon (juce::Colour colour)
{
    // Written without roundPath because only straight lines are drawn, so just the cap style is
    // set.
    return createStrokeIcon (
        "<path" + attribute ("stroke-linecap", "round") + attribute ("d", "M5 8h14M5 12h14M5 16h14") + "/>", colour);
}

std::unique_ptr<juce::Drawable> createLineFlatIcon (juce::Colour colour)
{
    // The bold line icons share createBoldLineIcon's heavier stroke and differ only in their path
    // data.
    return createBoldLineIcon ("M3.6 12 L20.4 12", colour);
}

std::unique_ptr<juce::Drawable> createLineRiseIcon (juce::Colour colour)
{
    return createBoldLineIcon ("M3.6 15.6 L20.4 8.4", colour);
}

std::unique_ptr<juce::Drawable> createLineSteepIcon (juce::Colour colour)
{
    return createBoldLineIcon ("M3.6 18 L20.4 6", colour);
}

std::unique_ptr<juce::Drawable> createLineBendIcon (juce::Colour colour)
{
    return createBoldLineIcon ("M3.6 7.5 L11 7.5 Q12.1 7.5 13 8.5 L20.4 16.5", colour);
}

std::unique_ptr<juce::Drawable> createCogIcon (juce::Colour colour)
{
    // The circle is appended to the cog outline inside one d attribute, so both are filled
    // together as subpaths of a single path under the default fill rule.
    return createFilledIcon ("<path" + attribute ("d", cogOutline + createCirclePath (4.8f)) + "/>", colour);
}

std::unique_ptr<juce::Drawable> createDiscIcon (juce::Colour colour)
{
    // Uses a radius of 8.5 in createCirclePath, which keeps the disc inside the 24-unit viewBox
    // around (12, 12).
    return createFilledIcon ("<path" + attribute ("d", createCirclePath (8.5f)) + "/>", colour);
}

std::unique_ptr<juce::Drawable> createLayersIcon (juce::Colour colour)
{
    // The grid icons all draw their artwork on the 1200-unit viewBox with one fill colour, taken
    // as the colour the caller passes in.
    return createGridIcon (layersArtwork, colour);
}

std::unique_ptr<juce::Drawable> createCornersIcon (juce::Colour colour)
{
    return createGridIcon (cornersArtwork, colour);
}

std::unique_ptr<juce::Drawable> createTextIcon (juce::Colour colour)
{
    // The text and style-page artwork go through the even-odd builder, because each is a single
    // path whose inner outlines must show as holes.
    return createEvenOddGridIcon (textArtwork, colour);
}

std::unique_ptr<juce::Drawable> createDataPageIcon (juce::Colour colour)
{
    return createGridIcon (dataPageArtwork, colour);
}

std::unique_ptr<juce::Drawable> createStylePageIcon (juce::Colour colour)
{
    return createEvenOddGridIcon (stylePageArtwork, colour);
}

std::unique_ptr<juce::Drawable> createDishIcon (juce::Colour colour)
{
    return createGridIcon (dishArtwork, colour);
}

std::unique_ptr<juce::Drawable> createPauseIcon (juce::Colour colour)
{
    return createGridIcon (pauseArtwork, colour);
}

std::unique_ptr<juce::Drawable> createBroadcastIcon (juce::Colour colour)
{
    return createGridIcon (broadcastArtwork, colour);
}

std::unique_ptr<juce::Drawable> createRemoveIcon (juce::Colour colour)
{
    return createGridIcon (removeArtwork, colour);
}

std::unique_ptr<juce::Drawable> createInfinityIcon (juce::Colour colour)
{
    return createGridIcon (infinityArtwork, colour);
}

std::unique_ptr<juce::Drawable> createUpdateIcon (juce::Colour colour)
{
    return createGridIcon (updateArtwork, colour);
}

std::unique_ptr<juce::Drawable> createUndoIcon (juce::Colour colour)
{
    return createGridIcon (undoArtwork, colour);
}

std::unique_ptr<juce::Drawable> createRedoIcon (juce::Colour colour)
{
    return createGridIcon (redoArtwork, colour);
}

std::unique_ptr<juce::Drawable> createGraphAreasIcon (juce::Colour colour)
{
    // Painted in this order, the area is drawn last and lies over the line at about a third of the
    // colour's alpha, while the band sits underneath.
    const IconLayer layers[]{ { graphBand, bandAlpha }, { graphLine, 1.0f }, { graphArea, areaAlpha } };
    return createLayeredIcon (layers, colour);
}

std::unique_ptr<juce::Drawable> createGraphLineAreaIcon (juce::Colour colour)
{
    // This is createGraphAreasIcon without the band; the translucent area is still painted over
    // the full-alpha line.
    const IconLayer layers[]{ { graphLine, 1.0f }, { graphArea, areaAlpha } };
    return createLayeredIcon (layers, colour);
}

std::unique_ptr<juce::Drawable> createGraphLineIcon (juce::Colour colour)
{
    const IconLayer layers[]{ { graphLine, 1.0f } };
    return createLayeredIcon (layers, colour);
}

std::unique_ptr<juce::Drawable> createGraphRangeIcon (juce::Colour colour)
{
    // The two arrows are painted at full alpha after the line, so where they overlap it they cover
    // it.
    const IconLayer layers[]{ { graphLine, 1.0f }, { arrowDown, 1.0f }, { arrowUp, 1.0f } };
    return createLayeredIcon (layers, colour);
}

std::unique_ptr<juce::Drawable> createGraphFillIcon (juce::Colour colour)
{
    // No line is drawn here, so only the two translucent layers appear, with the band painted
    // last.
    const IconLayer layers[]{ { graphArea, areaAlpha }, { graphBand, bandAlpha } };
    return createLayeredIcon (layers, colour);
}
