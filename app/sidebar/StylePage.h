#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace quenbarrow
{

struct PaletteEntry
{
    const char* name;
    std::uint32_t argb;
};

/** The 48 named colours of the Style page, twelve to a row. */
extern const std::array<PaletteEntry, 48> crayonPalette;

/** The tooltip of a style: surface names for inflexions, line names for axes and edges. */
juce::String styleName (int style, bool line);

/** One sample of a style, drawn in the selection's colour. */
class StyleCell : public juce::Button
{
public:
    explicit StyleCell (int index);

    const int styleIndex;
    bool line = false;
    juce::Colour colour{ 0x00000000 };
    bool selected = false;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The row of three style cells. */
class StyleWell : public juce::Component
{
public:
    StyleWell();

    /** Called with the selected style after a cell is clicked. */
    std::function<void (int)> onStyleChosen;

    StyleCell& getCell (int index) noexcept { return *cells[(size_t)index]; }
    int getSelectedStyle() const noexcept { return selectedStyle; }
    /** Marks the cell of the style, repainting only the cells whose mark changes. */
    void setSelectedStyle (int style);

    void resized() override;

private:
    std::array<std::unique_ptr<StyleCell>, 3> cells;
    int selectedStyle = 0;
};

/** One named palette colour; marked when it equals the selection's colour exactly. */
class PaletteSwatch : public juce::Button
{
public:
    PaletteSwatch (const juce::String& name, juce::Colour colour);

    const juce::Colour colour;
    bool selected = false;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

} // namespace quenbarrow
