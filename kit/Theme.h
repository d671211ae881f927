#pragma once

#include "ThemePalette.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The kit's appearance registry: light, dark or following the desktop, the metrics variant,
    and the listeners that repaint when either changes. One process-wide state, message
    thread only.
*/
namespace Theme
{

enum class ThemeMode : int
{
    light = 0,
    dark = 1,
    system = 2, ///< follows the desktop's dark-mode setting
};

/** Told after the mode, the effective darkness or the metrics variant changed. */
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void themeChanged() = 0;
};

ThemeMode getMode();
/** Makes the mode current; listeners are told when the mode or the effective darkness changed. */
void setMode (ThemeMode newMode);

/** False in light mode, true in dark mode, the desktop's setting in system mode. Until a
    message loop exists the desktop cannot be asked, and system mode reads as dark.
*/
bool isDark();

int getMetricsVariant();
void setMetricsVariant (int newVariant);

/** Registers a listener once; a null pointer is ignored. */
void addListener (Listener* listener);
/** Unregisters a listener; one that is not registered is ignored. */
void removeListener (Listener* listener);
void notifyListeners();

/** "light", "dark", and "system" for anything else. */
juce::String modeToString (ThemeMode mode);
/** Case and surrounding white space are ignored; any word but light and dark gives system. */
ThemeMode modeFromString (const juce::String& text);

/** The mode stored for the application id in the shared settings file; system when none. */
ThemeMode loadMode (const juce::String& applicationId);
/** Stores the mode for the application id; the file is written before this returns. */
void saveMode (const juce::String& applicationId, ThemeMode mode);

} // namespace Theme

/** Opens the settings file shared by the maker's applications ("Ostrel Lane"). */
std::unique_ptr<juce::PropertiesFile> openMakerSettings();
