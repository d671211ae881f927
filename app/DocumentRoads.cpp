#include "MainComponentImpl.h"

namespace quenbarrow
{

// The document roads, the save question and the file choosers land with the document roads
// work. Until then the guard lets a continuation run only when nothing unsaved would be lost.
void MainComponent::Impl::guardUnsaved (std::function<void()> then)
{
    if (modalOpen || document.isModified())
        return;
    then();
}

// Lands with the document roads work.
void MainComponent::Impl::choose (bool, juce::String, juce::File, std::function<void (juce::File)>) {}

// Lands with the document roads work.
void MainComponent::Impl::saveDocument (bool, std::function<void()>) {}

// The recent list and the rest of the open road land with the document roads work.
void MainComponent::Impl::openDocument (const juce::File& file)
{
    juce::Component::SafePointer<MainComponent> safe (&owner);
    guardUnsaved (
        [safe, file]
        {
            if (safe == nullptr)
                return;
            auto& impl = safe->getImpl();
            const auto result = impl.document.open (file);
            impl.reportFailure (result);
            if (result.wasOk())
                impl.view.applyDocumentView();
        });
}

// Lands with the document roads work.
void MainComponent::Impl::importDocument() {}

// Lands with the document roads work.
void MainComponent::Impl::exportDocument() {}

// Lands with the document roads work.
juce::File MainComponent::Impl::documentFileOrDefault() const
{
    return document.file();
}

// Lands with the document roads work.
void MainComponent::Impl::confirmDeleteSelection() {}

// Lands with the document roads work; until then an install is refused by dropping proceed.
void MainComponent::Impl::guardUpdaterInstall (std::function<void()>) {}

} // namespace quenbarrow
