/*
 * Checks that MainComponent opens a saved document file, and that a failed open keeps the loaded
 * document, its root id and its file, while reporting the failure in a warning box.
 */
#include "app/MainComponent.h"
#include "document/Document.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace quenbarrow;

TEST (MainComponent, OpensADocumentFileAndKeepsTheDocumentWhenItFails)
{
    const auto dir = test::temporaryFolder();
    const auto good = dir.getChildFile ("good.inflexion");
    const auto bad = dir.getChildFile ("bad.inflexion");
    ASSERT_TRUE (bad.replaceWithText ("not a document"));
    juce::String savedRoot;
    {
        // The source document exists only inside this block, so the opens below must read it back
        // from disk.
        Document source;
        ASSERT_TRUE (source.createInflexion ({}, 0.0, { 1, 2, 3 }).isNotEmpty());
        ASSERT_TRUE (source.save (good, {}).wasOk());
        savedRoot = source.rootId();
    }

    MainComponent main ({});
    main.openDocument (good);
    EXPECT_EQ (main.getDocument().rootId(), savedRoot);
    EXPECT_EQ (main.getDocument().file(), good);
    EXPECT_EQ (main.getDocument().nodes().size(), 2u);

    // Text that is not a document must fail to open and leave the previous document in place.
    main.openDocument (bad);
    EXPECT_EQ (main.getDocument().rootId(), savedRoot);
    EXPECT_EQ (main.getDocument().file(), good);

    // The failure is reported in a warning box; close it again.
    EXPECT_TRUE (test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    // Closing the warning box before removing the folder leaves no modal component open.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE (test::waitUntilAlertWindowsAreGone());
    dir.deleteRecursively();
}
