#pragma once

#include "app/AppSettings.h"
#include "app/Application.h"
#include "app/MainComponentImpl.h"
#include "app/MainWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quenbarrow::test
{

/** The application started as the desktop starts it, in this test's own home, with the main
    component in its real window. */
struct RunningApp
{
    explicit RunningApp (const juce::String& commandLine = {})
    {
        // The instance lock and channel go to the test's private home, not the session's.
        ::unsetenv ("XDG_RUNTIME_DIR");
        app.initialise (commandLine);
    }

    ~RunningApp()
    {
        closeWarningBoxes();
        app.shutdown();
    }

    MainWindow& window() { return *app.getMainWindow(); }
    MainComponent& main() { return *dynamic_cast<MainComponent*> (window().getContentComponent()); }
    MainComponent::Impl& impl() { return main().getImpl(); }

    /** A key press as the desktop delivers it: to the window's peer, which finds the focus. */
    void press (const juce::KeyPress& key) { window().getPeer()->handleKeyPress (key); }

    bool waitUntilDrawn()
    {
        return pumpUntil ([this] { return impl().view.getRendererDiagnostics().wasOk(); }, 30000);
    }

    static juce::AlertWindow* warningBox()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
                return box;
        return nullptr;
    }

    static juce::String waitForWarningText()
    {
        pumpUntil ([] { return warningBox() != nullptr; });
        auto* box = warningBox();
        // The box describes itself to assistive technology as its title, ". " and its message.
        return box != nullptr ? box->getDescription().fromFirstOccurrenceOf (box->getName() + ". ", false, false)
                              : juce::String();
    }

    /** Answers every open box as a user would, with its last button (OK, or Cancel for a question),
        and waits until it is gone. */
    static void closeWarningBoxes()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i));
                box != nullptr && box->getNumButtons() > 0)
                box->getButton (box->getNumButtons() - 1)->triggerClick();
        modal.cancelAllModalComponents();
        pumpUntil (
            [&modal]
            {
                return modal.getNumModalComponents() == 0 &&
                       dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr &&
                       (juce::Component::getCurrentlyFocusedComponent() == nullptr ||
                        juce::Component::getCurrentlyFocusedComponent()
                                ->findParentComponentOfClass<juce::AlertWindow>() == nullptr);
            });
        waitUntilAlertWindowsAreGone();
    }

    Application app;
};

/** Counts a button's clicks, so that a test can wait until a posted click has been handled,
    refused or not, before it looks at what the click left behind. */
struct ClickCounter final : juce::Button::Listener
{
    explicit ClickCounter (juce::Button& b) : button (b) { button.addListener (this); }
    ~ClickCounter() override { button.removeListener (this); }
    ClickCounter (const ClickCounter&) = delete;
    ClickCounter& operator= (const ClickCounter&) = delete;

    // Listeners hear a click just before its onClick runs, in the same message.
    void buttonClicked (juce::Button*) override { ++clicks; }

    juce::Button& button;
    int clicks = 0;
};

/** The settings file of the running app's user. */
inline juce::File defaultSettingsFile()
{
    return AppSettings::options().getDefaultFile();
}

} // namespace quenbarrow::test
