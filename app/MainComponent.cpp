#include "MainComponent.h"

#include "document/Document.h"
#include "kit/Theme.h"
#include "workspace/WorkspaceView.h"

namespace quenbarrow
{

struct MainComponent::Impl
{
    explicit Impl (MainComponent& o) : owner (o)
    {
        document.onChanged = [this] { view.documentChanged(); };
        owner.addAndMakeVisible (view);
    }

    MainComponent& owner;
    Document document;
    // After the document: the view must not outlive it.
    WorkspaceView view{ document };
};

MainComponent::MainComponent (const juce::File&)
    : impl (std::make_unique<Impl> (*this))
{
    setSize (1200, 800);
}

MainComponent::~MainComponent() = default;

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (Theme::getBackgroundColour());
}

void MainComponent::resized()
{
    impl->view.setBounds (getLocalBounds());
}

void MainComponent::openDocument (const juce::File& file)
{
    // The unsaved-changes guard and the recent list arrive with the shell's document roads;
    // a document opened from the command line has nothing to lose yet.
    const auto result = impl->document.open (file);
    if (result.failed())
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quenbarrow",
                                                     result.getErrorMessage(), this, nullptr);
        return;
    }
    impl->view.applyDocumentView();
}

void MainComponent::requestQuit (std::function<void()> quit)
{
    if (quit)
        quit();
}

Document& MainComponent::getDocument() noexcept
{
    return impl->document;
}

} // namespace quenbarrow
