/*
 * Connects a CogSelect to the Theme registry. Item values 0 to 2 index modeOfItem, and a user's
 * choice goes to Theme::setMode. Every theme change moves the wheel to the current mode, so
 * changes made elsewhere show here too.
 */
#include "ThemeSelect.h"

namespace
{
// Item order equals the ThemeMode enum values, which themeChanged relies on to turn a mode back
// into an item.
constexpr Theme::ThemeMode modeOfItem[] = { Theme::ThemeMode::light, Theme::ThemeMode::dark, Theme::ThemeMode::system };

juce::String textOf (Theme::ThemeMode mode)
{
    switch (mode)
    {
        case Theme::ThemeMode::light:
            return "Light";
        case Theme::ThemeMode::dark:
            return "Dark";
        default:
            return "System";
    }
}
} // namespace

ThemeSelect::ThemeSelect (LedToolButton& button) : selector (button, 3)
{
    selector.setMirrored (0);

    juce::Array<CogSelect::Item> items;
    for (int i = 0; i < 3; ++i)
        items.add ({ i, textOf (modeOfItem[i]) });
    selector.setItems (items);

    selector.onChange = [this] (int value) { chooseMode (value); };
    selector.onInteraction = [this]
    {
        if (onInteraction)
            onInteraction();
    };

    // Selects the current mode before listening, so the wheel shows it from the start.
    themeChanged();
    Theme::addListener (this);
}

ThemeSelect::~ThemeSelect()
{
    // Unregistering here stops the registry from calling this object after it is destroyed.
    Theme::removeListener (this);
}

void ThemeSelect::chooseMode (int value)
{
    // Out-of-range values are clamped, so 5 picks system. Choosing the current mode again neither
    // tells listeners nor calls onModeChosen.
    const auto mode = modeOfItem[juce::jlimit (0, 2, value)];
    if (mode == Theme::getMode())
        return;

    Theme::setMode (mode); // tells this selector too, which then finds its item already chosen
    if (onModeChosen)
        onModeChosen (mode);
}

void ThemeSelect::themeChanged()
{
    auto value = (int)Theme::getMode();
    // A mode outside the three items falls back to the Light item.
    if (value < 0 || value > 2)
        value = 0;
    selector.setSelectedValue (value);
}

void ThemeSelect::setIcon (IconFactory factory)
{
    selector.setIcon (std::move (factory));
}

void ThemeSelect::setLabelSide (int side)
{
    selector.setLabelSide (side);
}

void ThemeSelect::attachTo (juce::Component& host, int layer)
{
    selector.attachTo (host, layer);
}

void ThemeSelect::updatePosition()
{
    selector.updatePosition();
}

void ThemeSelect::close()
{
    selector.close();
}
