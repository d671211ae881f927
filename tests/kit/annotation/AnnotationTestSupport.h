/*
 * Helpers shared by the annotation tests: single-line text of a tree or a model for string
 * comparisons, an XML parser that records bad input as a test failure, a listener that counts
 * notifications, and a builder for strokes whose drawn and shown data start out equal.
 */
#pragma once

#include "kit/annotation/AnnotationModel.h"

#include <gtest/gtest.h>

namespace annotationtest
{
/** A tree as one line of text without the XML header. */
inline juce::String textOf (const juce::XmlElement& tree)
{
    return tree.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

inline juce::String textOf (const AnnotationModel& model)
{
    // toXml returns an owned tree, which lives until the end of this full expression, long enough
    // to be turned into text.
    return textOf (*model.toXml());
}

inline std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto tree = juce::parseXML (text);
    // A parse failure is recorded with the offending text, but the result is still returned to the
    // caller.
    EXPECT_NE (tree, nullptr) << text;
    return tree;
}

/** Counts the model's notifications. */
struct CountingListener : AnnotationModel::Listener
{
    explicit CountingListener (AnnotationModel& m) : model (m) { model.listeners.add (this); }
    ~CountingListener() override { model.listeners.remove (this); }
    void annotationsChanged() override { ++calls; }

    AnnotationModel& model;
    int calls = 0;
};

inline AnnotationModel::Stroke makeStroke (std::vector<StrokePoint> drawn, std::vector<float> caps = {})
{
    AnnotationModel::Stroke s;
    // The drawn lists are copied before being moved into the shown ones, so both start equal, and
    // the writer then adds no separate drawn points for the stroke.
    s.sourcePoints = drawn;
    s.sourceCaps = caps;
    s.points = std::move (drawn);
    s.caps = std::move (caps);
    return s;
}
} // namespace annotationtest
