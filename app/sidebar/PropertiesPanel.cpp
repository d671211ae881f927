#include "PropertiesPanel.h"

#include "document/Document.h"
#include "workspace/WorkspaceView.h"

namespace quenbarrow
{

// The pages, their controls, refresh, editing and layout land with the properties sidebar work.

PropertiesPanel::PropertiesPanel (Document& d, WorkspaceView& v) : ChromePanel (1), document (d), view (v)
{
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
}

PropertiesPanel::~PropertiesPanel() = default;

void PropertiesPanel::refresh() {}
void PropertiesPanel::applyTheme() {}
void PropertiesPanel::resized() {}
void PropertiesPanel::paintContent (juce::Graphics&) {}
void PropertiesPanel::changeListenerCallback (juce::ChangeBroadcaster*) {}

bool PropertiesPanel::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

} // namespace quenbarrow
