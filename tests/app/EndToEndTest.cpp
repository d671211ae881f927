/*
 * Drives a running application through its real window with key presses and pen clicks only, then
 * checks the document, the window title and the recent-files list after each step. records turns a
 * document's nodes into plain rows sorted by id, so the saved and reopened documents can be
 * compared as a whole. QuickClicker sends raw pen events through the component's peer and keeps
 * its own rising timestamps. The chooser's answer is set before each shortcut that opens a file
 * chooser.
 */
#include "ChooserSeam.h"
#include "ShellTestSupport.h"

#include "support/WindowDriver.h"

using namespace quenbarrow;

namespace
{

// Every field must match exactly, the double radius included, so a save and reload has to
// reproduce each value bit for bit for the final comparison to pass.
struct NodeRecord
{
    juce::String id, parent, name;
    Vec3 position;
    double radius;
    bool operator== (const NodeRecord& o) const
    {
        return id == o.id && parent == o.parent && name == o.name && position == o.position && radius == o.radius;
    }
};

std::vector<NodeRecord> records (const Document& document)
{
    std::vector<NodeRecord> out;
    for (const auto& node : document.nodes())
        out.push_back ({ node.id, node.parent, node.properties.name, node.position, node.radius });
    // Sorting by id makes the comparison ignore the order in which the document lists its nodes.
    std::sort (out.begin(), out.end(), [] (const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

/** A quick click of the pen through the window's peer: press and release 40 ms apart, since a
    press held longer reads as a long press, not a click. */
struct QuickClicker
{
    // Starts at the wall clock and only grows: each send adds 40 ms, so every event gets a later
    // timestamp than the one before.
    juce::int64 time = juce::Time::currentTimeMillis();

    void send (juce::Component& c, juce::Point<float> p, juce::ModifierKeys buttons)
    {
        auto* peer = c.getPeer();
        // Set before dispatch so that code reading the current modifiers sees the same buttons as
        // the event it handles.
        juce::ModifierKeys::currentModifiers = buttons;
        // The point is given in c's coordinates and converted to those of the peer's top-level
        // component.
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::pen, peer->getComponent().getLocalPoint (&c, p), buttons,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 40);
    }

    void click (juce::Component& c, juce::Point<float> p)
    {
        // A buttonless event first moves the pen onto the point before anything is pressed.
        send (c, p, {});
        test::pumpMessages (50);
        time += 1000; // never part of a double click with the previous one
        // Starting from time T, the hover lands at T+40, the press at T+1080 and the release at
        // T+1120, which puts press and release 40 ms apart.
        send (c, p, juce::ModifierKeys::leftButtonModifier);
        send (c, p, {});
    }
};

} // namespace

// A user's session on the real window, by keys and clicks only: place three inflexions, undo
// one, save, start anew and open the file again.
TEST (EndToEnd, PlaceUndoSaveNewAndReopen)
{
    const auto dir = test::temporaryFolder();
    test::RunningApp app;
    // Asserted because none of the key presses below can reach the window before it has been
    // drawn.
    ASSERT_TRUE (app.waitUntilDrawn());
    auto& window = app.window();
    auto& view = app.impl().view;
    auto& document = app.impl().document;
    const auto ctrl = juce::ModifierKeys::commandModifier;
    EXPECT_EQ (window.getName(), "Untitled - Quenbarrow");

    app.press (juce::KeyPress ('1', ctrl, 0));
    // Ctrl+1 switches tools through the window's key handling, and the test waits until the view
    // reports the change.
    ASSERT_TRUE (test::pumpUntil ([&] { return view.getTool() == Tools::inflexion; }));

    kittest::PointerDriver pointer;
    QuickClicker clicker;
    const auto centre = view.getLocalBounds().getCentre().toFloat();
    for (const auto offset : { juce::Point<float> (70.0f, 100.0f), { 150.0f, 100.0f }, { 70.0f, 180.0f } })
    {
        // The count is taken before each click, so the wait below expects exactly one new node per
        // click.
        const auto before = document.nodes().size();
        pointer.moveTo (view, centre + offset); // makes the pen
        clicker.click (view, centre + offset);
        ASSERT_TRUE (test::pumpUntil ([&] { return document.nodes().size() == before + 1; }))
            << view.getStatusText();
    }
    // Three placed nodes plus the one a fresh document already holds, as the Ctrl+N step below
    // confirms.
    EXPECT_EQ (document.nodes().size(), 4u);
    // The asterisk in the title marks unsaved changes.
    EXPECT_EQ (window.getName(), "Untitled * - Quenbarrow");

    // Undo removes only the last placed inflexion, taking the count from 4 to 3.
    app.press (juce::KeyPress ('z', ctrl, 0));
    ASSERT_TRUE (test::pumpUntil ([&] { return document.nodes().size() == 3u; }));

    const auto saved = dir.getChildFile ("session.inflexion");
    // The chooser returns a path without an extension, and the wait below expects the saved file
    // to carry ".inflexion".
    test::chooser::answer ({ dir.getChildFile ("session").getFullPathName() });
    app.press (juce::KeyPress ('s', ctrl, 0));
    ASSERT_TRUE (test::pumpUntil ([&] { return document.file() == saved; }, 20000));
    EXPECT_EQ (window.getName(), "session - Quenbarrow");
    // Snapshot of the saved state, compared after the file is reopened.
    const auto before = records (document);

    app.press (juce::KeyPress ('n', ctrl, 0));
    ASSERT_TRUE (test::pumpUntil ([&] { return document.nodes().size() == 1u; }));
    EXPECT_EQ (window.getName(), "Untitled - Quenbarrow");

    test::chooser::answer ({ saved.getFullPathName() });
    app.press (juce::KeyPress ('o', ctrl, 0));
    ASSERT_TRUE (test::pumpUntil ([&] { return document.file() == saved; }, 20000));
    EXPECT_EQ (window.getName(), "session - Quenbarrow");
    // The reopened nodes must match the snapshot field for field.
    EXPECT_TRUE (records (document) == before);
    // The file just opened is the first entry in the recent-files list.
    EXPECT_EQ (app.impl().recentFiles.getFile (0), saved);
    dir.deleteRecursively();
}
