#include "ControlsReference.h"

namespace quenbarrow
{

// The articles, their layout and painting land with the controls reference work.

ControlsReference::ControlsReference() = default;
ControlsReference::~ControlsReference() = default;

void ControlsReference::resized() {}

int ControlsReference::Pages::layoutForWidth (int)
{
    return contentHeight;
}

void ControlsReference::Pages::paint (juce::Graphics&) {}

} // namespace quenbarrow
