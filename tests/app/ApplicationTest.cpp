/*
 * Checks how the application turns a command line into the one document to open at start, and how
 * initialise builds the main window. The first test writes real files into a temporary folder and
 * feeds the static finder one command line per row. The second runs a full Application through
 * initialise and shutdown. On the way it checks the window's title, size, size limits and
 * centring.
 */
#include "app/Application.h"
#include "app/MainWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quenbarrow;

TEST (Application, CommandLinePicksTheFirstExistingDocument)
{
    const auto dir = test::temporaryFolder();
    const auto a = dir.getChildFile ("A.inflexion");
    const auto b = dir.getChildFile ("B.inflexion");
    const auto misspelt = dir.getChildFile ("with space.inflextion");
    const auto text = dir.getChildFile ("notes.txt");
    // Every file gets the same "{}" content, so the rows differ only in path, extension and
    // quoting; the directory named folder.inflexion checks that a directory with the right
    // extension is passed over.
    for (auto f : { a, b, misspelt, text })
        ASSERT_TRUE (f.replaceWithText ("{}"));
    dir.getChildFile ("folder.inflexion").createDirectory();

    struct Row
    {
        juce::String commandLine;
        juce::File expected;
    };
    // The first existing absolute file wins, so a beats b; notes.txt is passed over for the quoted
    // path with a space and the .inflextion extension; a relative name and a missing file give an
    // empty File; a leading option is skipped; an empty line opens nothing.
    const Row rows[] = {
        { a.getFullPathName() + " " + b.getFullPathName(), a },
        { text.getFullPathName() + " " + misspelt.getFullPathName().quoted(), misspelt },
        { "A.inflexion", {} }, // relative paths are never opened
        { dir.getChildFile ("missing.inflexion").getFullPathName(), {} },
        { dir.getChildFile ("folder.inflexion").getFullPathName() + " " + b.getFullPathName(), b },
        { "--verbose " + misspelt.getFullPathName().quoted(), misspelt },
        { "", {} },
    };
    for (auto& row : rows)
        EXPECT_EQ (Application::findCommandLineDocument (row.commandLine), row.expected) << row.commandLine;

    dir.deleteRecursively();
}

TEST (Application, OpensTheMainWindowCentredWithItsLimits)
{
    ::unsetenv ("XDG_RUNTIME_DIR");
    Application app;
    // An empty command line opens no document, which is why the title below reads Untitled.
    app.initialise ({});
    auto* window = app.getMainWindow();
    ASSERT_NE (window, nullptr);

    EXPECT_EQ (app.getApplicationName(), "Quenbarrow");
    EXPECT_EQ (app.getApplicationVersion(), "0.1.3");
    // The framework's own instance check stays off: the application keeps one per user itself.
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());
    EXPECT_EQ (window->getName(), "Untitled - Quenbarrow");
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getWidth(), 1200);
    EXPECT_EQ (window->getHeight(), 800);

    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 960);
    EXPECT_EQ (constrainer->getMinimumHeight(), 720);
    EXPECT_EQ (constrainer->getMaximumWidth(), 7680);
    EXPECT_EQ (constrainer->getMaximumHeight(), 4320);

    // setBoundsConstrained goes through the constrainer, so a 400 by 300 request is raised to the
    // 960 by 720 minimum.
    window->setBoundsConstrained ({ 0, 0, 400, 300 }); // as a user resize would
    EXPECT_EQ (window->getWidth(), 960);
    EXPECT_EQ (window->getHeight(), 720);

    // The primary display's user area, rounded to integers; centring the 1200 by 800 window must
    // put its centre on this area's centre.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userBounds.toNearestInt();
    window->centreWithSize (1200, 800);
    EXPECT_EQ (window->getBounds().getCentre(), area.getCentre());

    // shutdown must release the window, leaving getMainWindow null.
    app.shutdown();
    EXPECT_EQ (app.getMainWindow(), nullptr);
}
