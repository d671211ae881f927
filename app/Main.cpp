/*
 * Starts the program by handing quenbarrow::Application to JUCE's application entry macro.
 */
#include "Application.h"

START_JUCE_APPLICATION (quenbarrow::Application)
