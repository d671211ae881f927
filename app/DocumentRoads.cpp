/*
 * Runs the file side of the workspace: unsaved-change guards, the file chooser, saving, opening,
 * importing and exporting, and the delete confirmation text. Every dialog is asynchronous, so each
 * step sets the modal flag and captures a SafePointer to the main component, and each callback
 * checks that pointer and clears the flag before acting. Clearing first matters because
 * guardUnsaved and choose return at once while the flag is set, and a save or open started from a
 * callback needs them. Successful saves and opens add the file to the recent list and store it.
 */
#include "MainComponentImpl.h"

#include <filesystem>

namespace quenbarrow
{

namespace
{
    // The chooser accepts both patterns; saves always get the documentExtension.
    constexpr const char* filePatterns = "*.inflexion;*.inflextion";
    constexpr const char* documentExtension = "inflexion";

    // warnAboutOverwriting makes the chooser ask about the name the user picked; choose asks again
    // if it then changes the extension.
    constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting;
    constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // Both paths with every symbolic link resolved, so a link to a file counts as that file.
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // An empty path never matches, so an unsaved document's empty file() cannot block an
        // export.
        if (a.getFullPathName().isEmpty() || b.getFullPathName().isEmpty())
            return false;
        std::error_code error;
        const auto pa = std::filesystem::weakly_canonical (a.getFullPathName().toStdString(), error);
        // weakly_canonical also handles paths that do not exist yet; if it fails, plain File
        // equality is used.
        if (error)
            return a == b;
        const auto pb = std::filesystem::weakly_canonical (b.getFullPathName().toStdString(), error);
        if (error)
            return a == b;
        return pa == pb;
    }
} // namespace

void MainComponent::Impl::guardUnsaved (std::function<void()> then)
{
    // A guard requested while another dialog is open is dropped along with its continuation.
    if (modalOpen)
        return;
    // An unmodified document runs the continuation immediately and shows no box.
    if (!document.isModified())
    {
        then();
        return;
    }

    setModalOpen (true);
    juce::Component::SafePointer<MainComponent> safe (&owner);
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Save this workspace?")
                             .withMessage ("Keep your changes before continuing.")
                             .withButton ("Save")
                             .withButton ("Discard")
                             .withButton ("Cancel")
                             .withAssociatedComponent (&owner);
    // The answer is the index of the pressed button: 0 Save, 1 Discard, 2 Cancel. Cancel runs
    // nothing.
    juce::NativeMessageBox::showAsync (options,
                                       [safe, then = std::move (then)] (int answer)
                                       {
                                           if (safe == nullptr)
                                               return;
                                           auto& impl = safe->getImpl();
                                           // Cleared first so that saveDocument can open its own
                                           // chooser when the workspace has no file yet.
                                           impl.setModalOpen (false);
                                           // On Save the continuation runs only if the save
                                           // succeeds; a failed or cancelled save drops it.
                                           if (answer == 0)
                                               impl.saveDocument (false, then);
                                           else if (answer == 1)
                                               then();
                                       });
}

void MainComponent::Impl::choose (bool save, juce::String title, juce::File initial,
                                  std::function<void (juce::File)> onChosen)
{
    // Refuses a second chooser while any dialog is open.
    if (modalOpen)
        return;
    setModalOpen (true);

    // Kept in a member so the chooser stays alive until its asynchronous callback fires.
    chooser = std::make_unique<juce::FileChooser> (title, initial, filePatterns, true, false, nullptr);
    juce::Component::SafePointer<MainComponent> safe (&owner);
    chooser->launchAsync (save ? saveFlags : openFlags,
                          [safe, save, onChosen = std::move (onChosen)] (const juce::FileChooser& fc)
                          {
                              if (safe == nullptr)
                                  return;
                              auto& impl = safe->getImpl();
                              const auto result = fc.getResult();
                              impl.setModalOpen (false);
                              // A cancelled chooser returns an empty File.
                              if (result == juce::File())
                                  return;

                              // For example, typing "map" gives "map.inflexion"; open keeps the
                              // chosen file exactly.
                              const auto target = save ? result.withFileExtension (documentExtension) : result;
                              // A second confirmation is needed only when forcing the extension
                              // produced a different name that already exists, since the chooser's
                              // own warning checked the typed name.
                              if (!save || target == result || !target.exists())
                              {
                                  onChosen (target);
                                  return;
                              }

                              // Replace comes first: Escape and closing the box press the last button, which must not
                              // overwrite anything.
                              impl.setModalOpen (true);
                              const auto options = juce::MessageBoxOptions()
                                                       .withTitle ("Replace existing inflexion?")
                                                       .withMessage (target.getFileName() + " already exists.")
                                                       .withButton ("Replace")
                                                       .withButton ("Cancel")
                                                       .withAssociatedComponent (safe.getComponent());
                              juce::NativeMessageBox::showAsync (options,
                                                                 [safe, target, onChosen] (int answer)
                                                                 {
                                                                     if (safe == nullptr)
                                                                         return;
                                                                     // Replace is button 0, so any other answer abandons
                                                                     // the save.
                                                                     safe->getImpl().setModalOpen (false);
                                                                     if (answer == 0)
                                                                         onChosen (target);
                                                                 });
                          });
}

void MainComponent::Impl::saveDocument (bool saveAs, std::function<void()> then)
{
    juce::Component::SafePointer<MainComponent> safe (&owner);
    // The continuation runs only after a successful write, and only then is the file added to the
    // recent list.
    auto saveTo = [safe, then] (const juce::File& file)
    {
        if (safe == nullptr)
            return;
        auto& impl = safe->getImpl();
        // An empty subtree argument, unlike the subtree ID passed by exportDocument.
        const auto result = impl.document.save (file, {});
        if (result.failed())
        {
            impl.reportFailure (result);
            return;
        }
        impl.recentFiles.addFile (file);
        impl.storeRecentDocuments();
        if (then)
            then();
    };

    // Save on a document that already has a file writes it in place with no dialog; Save As, or a
    // document that has never been saved, goes through the chooser.
    if (!saveAs && document.file().getFullPathName().isNotEmpty())
    {
        saveTo (document.file());
        return;
    }
    choose (true, "Save workspace", documentFileOrDefault(), [saveTo] (juce::File file) { saveTo (file); });
}

void MainComponent::Impl::openDocument (const juce::File& file)
{
    juce::Component::SafePointer<MainComponent> safe (&owner);
    // The file is chosen first, and the unsaved-changes check comes only once there is something
    // to open.
    guardUnsaved (
        [safe, file]
        {
            if (safe == nullptr)
                return;
            auto& impl = safe->getImpl();
            const auto result = impl.document.open (file);
            if (result.failed())
            {
                impl.reportFailure (result);
                return;
            }
            impl.recentFiles.addFile (file);
            impl.storeRecentDocuments();
            // The view is reset only after the document has loaded.
            impl.view.applyDocumentView();
        });
}

void MainComponent::Impl::importDocument()
{
    // The placement valid now, not whatever is placed while the chooser is open.
    const auto position = view.getLastPlacementPosition();
    const auto axisId = view.getLastPlacementAxisId();
    const auto axisPosition = view.getLastPlacementAxisPosition();

    juce::Component::SafePointer<MainComponent> safe (&owner);
    choose (false, "Import an inner inflexion at the last placement point", documentFileOrDefault(),
            [safe, position, axisId, axisPosition] (juce::File file)
            {
                if (safe == nullptr)
                    return;
                auto& impl = safe->getImpl();
                impl.reportFailure (impl.document.importAt (file, axisId, axisPosition, position));
            });
}

void MainComponent::Impl::exportDocument()
{
    const auto& selection = document.selection();
    // The selected inflexion, or the entered workspace when nothing or something other than an
    // inflexion is selected.
    const auto subtreeId = selection.kind == SelectionKind::inflexion ? selection.id : document.workspaceId();

    // An unnamed inflexion would otherwise propose a hidden ".inflexion".
    juce::String name;
    if (const auto* node = document.findNode (subtreeId))
        name = juce::File::createLegalFileName (node->properties.name);
    // Covers a name that is empty or becomes empty once illegal characters are removed.
    if (name.isEmpty())
        name = "Inflexion";
    // Proposed next to the current document, or next to the default in the user's documents
    // folder.
    const auto proposal =
        documentFileOrDefault().getSiblingFile (juce::File::createLegalFileName (name + "." + documentExtension));

    juce::Component::SafePointer<MainComponent> safe (&owner);
    choose (true, "Export inflexion and its contents", proposal,
            [safe, subtreeId] (juce::File file)
            {
                if (safe == nullptr)
                    return;
                auto& impl = safe->getImpl();
                // The document would still read as saved while its file held only the subtree.
                if (isSameFile (file, impl.document.file()))
                {
                    impl.reportFailure (juce::Result::fail ("Cannot export over the open workspace's own file."));
                    return;
                }
                // The subtree ID limits the write to that inflexion and its contents.
                impl.reportFailure (impl.document.save (file, subtreeId));
            });
}

juce::File MainComponent::Impl::documentFileOrDefault() const
{
    if (document.file().getFullPathName().isNotEmpty())
        return document.file();
    // Used as the chooser's starting point when the document has never been saved.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Untitled.inflexion");
}

juce::String MainComponent::Impl::deleteConfirmationText (const Document& document)
{
    const auto& selection = document.selection();
    juce::String noun = "selection";
    juce::String name;
    switch (selection.kind)
    {
        case SelectionKind::inflexion:
            noun = "inflexion";
            if (const auto* node = document.findNode (selection.id))
                name = node->properties.name;
            break;
        case SelectionKind::axis:
            noun = "axis";
            if (const auto* axis = document.findAxis (selection.id))
                name = axis->properties.name;
            break;
        case SelectionKind::edge:
            noun = "edge";
            break;
        case SelectionKind::none:
            break;
    }

    // A named inflexion "Core" gives: Delete the inflexion "Core" and everything inside it? You
    // can undo this. An unnamed axis gives: Delete the selected axis? You can undo this. Edges are
    // never named in the text.
    const auto quoted = name.isEmpty() ? juce::String() : " \"" + name + "\"";
    const auto question = selection.kind == SelectionKind::inflexion
                              ? "Delete the inflexion" + quoted + " and everything inside it?"
                              : "Delete the selected " + noun + quoted + "?";
    return question + " You can undo this.";
}

void MainComponent::Impl::confirmDeleteSelection()
{
    // Does nothing if another dialog is up or the dialog was never created.
    if (modalOpen || deleteDialog == nullptr)
        return;
    // The text is set before showing so the dialog never shows a previous selection's wording.
    deleteMessage.setText (deleteConfirmationText (document), juce::dontSendNotification);
    setModalOpen (true);
    deleteDialog->setBounds (view.getLocalBounds());
    deleteDialog->setVisible (true);
    deleteDialog->toFront (true);
    // Focus is taken only when the dialog is actually on screen.
    if (deleteDialog->isShowing())
        deleteDialog->grabKeyboardFocus();
}

void MainComponent::Impl::guardUpdaterInstall (std::function<void()> proceed)
{
    juce::Component::SafePointer<MainComponent> safe (&owner);
    guardUnsaved (
        [safe, proceed = std::move (proceed)]
        {
            if (safe == nullptr)
                return;
            // The main component is disabled only after unsaved changes have been saved or
            // discarded; Cancel leaves it enabled and skips the install.
            safe->setEnabled (false);
            proceed();
        });
}

} // namespace quenbarrow
