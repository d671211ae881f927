// Writes the fuzzer's seed corpus into the folder given on the command line and reads each
// seed back; fails when a seed is not read as it is meant to be.

#include "DocumentSeedCorpus.h"

#include "document/format/DocumentReader.h"

#include <iostream>

int main (int argc, char** argv)
{
    using namespace quenbarrow;

    if (argc != 2)
    {
        std::cerr << "usage: document_fuzz_seeds <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    int wrong = 0;
    for (auto& seed : makeDocumentSeeds())
    {
        auto file = folder.getChildFile (seed.name + ".inflexion");
        file.replaceWithData (seed.text.data(), seed.text.size());

        DocumentState read;
        std::optional<ViewState> view;
        const auto message = readInflexionDocument (file, read, view).getErrorMessage();
        std::cout << file.getFileName() << ": " << (message.isEmpty() ? juce::String ("valid") : message) << "\n";
        if (message != seed.expectedMessage)
        {
            std::cerr << "  expected: " << (seed.expectedMessage.isEmpty() ? "valid" : seed.expectedMessage) << "\n";
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 1;
}
