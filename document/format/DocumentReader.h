#pragma once

#include "DocumentFormat.h"

namespace quenbarrow
{

/** Reads and validates a document file. On success the state receives the file's root id
    and nodes with revision 0, and view the file's view or no value; on failure both are left
    as they were and the result carries the message of the first failed test. Linked nodes
    of versions 2 and 3 are placed exactly on their axis points. */
juce::Result readInflexionDocument (const juce::File& file, DocumentState& state, std::optional<ViewState>& view);

/** The same for a document already in memory (the file's bytes, without a terminating NUL). */
juce::Result readInflexionBytes (const char* bytes, std::size_t size, DocumentState& state,
                                 std::optional<ViewState>& view);

// JSON accessors: each returns false on any mismatch and then leaves its output alone
// (getJsonFiniteDouble also writes a number that is not finite).
bool getJsonString (const juce::var& object, const juce::Identifier& key, juce::String& text);
bool getJsonInt32 (const juce::var& value, int& number);
bool getJsonFiniteDouble (const juce::var& value, double& number);
bool vec3FromJson (const juce::var& value, Vec3& v);
bool propertiesFromJson (const juce::var& value, Properties& properties);

namespace readerMessages
{
    inline constexpr const char* couldNotOpen = "Could not open the document.";
    inline constexpr const char* emptyOrTooLarge = "The document is empty or exceeds the 64 MiB file limit.";
    inline constexpr const char* incompleteRead = "Could not read the complete document.";
    inline constexpr const char* changedWhileReading = "The document changed while it was being read.";
    inline constexpr const char* notUtf8 = "The document must contain UTF-8 JSON text.";
    inline constexpr const char* notFlat = "Expected a flat Inflexion JSON document.";
    inline constexpr const char* unsupported = "Unsupported Inflexion format or version.";
    inline constexpr const char* noRoot = "The document must contain a root node.";
    inline constexpr const char* invalidNode = "Invalid node identity, geometry or properties.";
    inline constexpr const char* invalidRadius = "Invalid inflexion radius.";
    inline constexpr const char* invalidAxisStep = "Invalid legacy integer axis step.";
    inline constexpr const char* invalidAxisPosition = "Invalid normalized axis position.";
    inline constexpr const char* axesAndChildrenArrays = "Node axes and children must be arrays.";
    inline constexpr const char* invalidAxis = "Invalid axis identity, direction or properties.";
    inline constexpr const char* invalidGamut = "Invalid axis gamut.";
    inline constexpr const char* invalidWarp = "Invalid axis warp.";
    inline constexpr const char* invalidBias = "Invalid axis bias.";
    inline constexpr const char* invalidRadiusLabel = "Invalid axis radius label.";
    inline constexpr const char* invalidPositiveLabel = "Invalid axis positive polarity label.";
    inline constexpr const char* invalidNegativeLabel = "Invalid axis negative polarity label.";
    inline constexpr const char* invalidPercentageFlag = "Invalid axis percentage flag.";
    inline constexpr const char* parallelAxes = "Parallel axes describe the same diameter.";
    inline constexpr const char* invalidChildReference = "Child references must be nonempty strings.";
    inline constexpr const char* edgesNotArray = "Node edges must be an array.";
    inline constexpr const char* invalidEdge = "Invalid edge identity, endpoints or properties.";
    inline constexpr const char* invalidRoot =
        "The root must be unparented and centred with no axis attachment or chiral mirror.";
    inline constexpr const char* invalidAttachment = "A node has an invalid parent, position or axis attachment.";
    inline constexpr const char* inconsistentChild = "Dangling, duplicate or inconsistent child reference.";
    inline constexpr const char* notOneParent = "Every non-root node must have exactly one parent.";
    inline constexpr const char* edgeEndpointsNotChildren = "Edge endpoints must be children of the owning inflexion.";
    inline constexpr const char* duplicateEdge = "Duplicate edge between the same inflexions.";
    inline constexpr const char* invalidChiralPair =
        "Chiral mirrors must be reciprocal siblings on the same axis with inverse positions.";
    inline constexpr const char* cycle = "The document contains a cycle.";
    inline constexpr const char* overlap = "Child spheres overlap.";
    inline constexpr const char* unreachable = "The document contains unreachable nodes or a cycle.";
    inline constexpr const char* invalidView = "Invalid workspace view, camera or local references.";
} // namespace readerMessages

} // namespace quenbarrow
