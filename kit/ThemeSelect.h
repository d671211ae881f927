#pragma once

#include "CogSelect.h"
#include "Theme.h"

#include <functional>

/** The appearance chooser: a CogSelect over "Light", "Dark" and "System" that applies the
    chosen mode at once and follows mode changes made elsewhere. The owner stores the mode when
    told through onModeChosen.
*/
class ThemeSelect : private Theme::Listener
{
public:
    explicit ThemeSelect (LedToolButton& button);
    ~ThemeSelect() override;

    /** Called after a choice of the user has been applied with Theme::setMode. */
    std::function<void (Theme::ThemeMode)> onModeChosen;
    /** Called whenever the user starts working the chooser. */
    std::function<void()> onInteraction;

    /** The icon at the wheel's centre. */
    void setIcon (IconFactory factory);
    void setLabelSide (int side);
    void attachTo (juce::Component& host, int layer);
    void updatePosition();
    void close();

    const CogSelect& getSelector() const noexcept { return selector; }

private:
    void themeChanged() override;
    void chooseMode (int value);

    CogSelect selector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeSelect)
};
