#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenbarrow
{

/** The main component's commands, 0x2000 to 0x2025 in the order the command table lists them. */
namespace CommandIds
{
    enum : juce::CommandID
    {
        newWorkspace = 0x2000,
        open,
        save,
        saveAs,
        importInflexion,
        exportInflexion,
        undo,
        redo,
        deleteSelection,
        interact,
        inflexion,
        axis,
        edge,
        stylePainter,
        enterInflexion,
        leaveInflexion,
        focusSelection,
        resetView,
        propertiesSidebar,
        dataProperties,
        styleProperties,
        snapToAxis,
        edgeLabels,
        axisLabels,
        light,
        dark,
        system,
        checkForUpdates,
        pan,
        zoom,
        rotate,
        workspaceControls,
        clearRecentDocuments,
        fileMenu,
        editMenu,
        viewMenu,
        workspaceMenu,
        helpMenu,

        first = newWorkspace,
        last = helpMenu
    };
    static_assert (last - first + 1 == 38);

    /** Menu items from here on are recent documents, by their index in the recent list. */
    constexpr int firstRecentDocument = 0x3000;
} // namespace CommandIds

/** The view's tools, as the tool commands and the tool buttons number them. */
namespace Tools
{
    enum : int
    {
        interact = 0,
        inflexion,
        axis,
        edge,
        stylePainter,
        pan,
        zoom,
        rotate
    };
} // namespace Tools

} // namespace quenbarrow
