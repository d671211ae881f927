#pragma once

#include <juce_core/juce_core.h>

/** The visible window of a frequency and level display, and the components told when it
    changes. Hosts may write the members directly; the setters keep the window within what the
    range selectors allow. Message thread only.
*/
class ViewportRange
{
public:
    /** Told after the visible window has changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void viewportRangeChanged() = 0;
    };

    // The window the selectors' double-click restores, so nothing reads an unset window before
    // the host sets its own.
    float freqLo = 19.9f;    ///< Hz
    float freqHi = 20100.0f; ///< Hz
    float dbLo = -102.0f;
    float dbHi = 10.0f;
    juce::ListenerList<Listener> listeners;

    static constexpr float lowestFrequency = 17.0f;
    static constexpr float highestFrequency = 24000.0f;
    static constexpr float lowestLevel = -148.0f;
    static constexpr float highestLevel = 20.0f;
    static constexpr float minimumLevelSpan = 6.0f;

    /** Within 17 to 24000 Hz and at least an octave wide; tells the listeners unless both ends
        stay within 0.000001 of the current ones.
    */
    void setFrequencyRange (float low, float high);

    /** Within -148 to 20 dB and at least 6 dB wide; tells the listeners unless both ends stay
        within 0.000001 of the current ones.
    */
    void setLevelRange (float low, float high);

    /** Tells every listener, the one that caused the change included. */
    void notifyListeners();
};
