#include "LeadingInteger.h"
#include "UpdaterClient.h"

#include "document/format/DocumentText.h"

#include <cmath>

namespace osl
{

namespace
{
    namespace messages
    {
        constexpr const char* notParsed = "Could not parse the update manifest";
        constexpr const char* noPlatforms = "Update manifest has no platforms block";
        constexpr const char* noRelease = "No release published for platform: ";
    } // namespace messages

    // Objects and arrays open at once. The client reads four levels, but members it ignores
    // may nest as they like, up to far beyond any honest manifest. JUCE's parser recurses
    // without limit, so deeper text never reaches it: parsing and releasing the deepest text
    // accepted takes about 60 KB of stack (250 KB under AddressSanitizer), well within any
    // thread's.
    constexpr int manifestNesting = 256;

    /** var's 64-bit conversion, except that a real outside the int64 range, whose conversion
        would be undefined, reads as -1, which no size check accepts. */
    juce::int64 sizeOf (const juce::var& value)
    {
        if (value.isDouble())
        {
            const auto real = (double)value;
            constexpr auto limit = 9223372036854775808.0; // 2^63
            if (!(real >= -limit && real < limit))
                return -1;
            return (juce::int64)real;
        }
        if (value.isString())
            return detail::leadingInteger (value.toString());
        return (juce::int64)value;
    }

    /** The member named exactly so; an Identifier cannot be made from the empty text. */
    juce::var memberOf (const juce::DynamicObject& object, const juce::String& name)
    {
        for (const auto& member : object.getProperties())
            if (member.name.toString() == name)
                return member.value;
        return {};
    }
} // namespace

juce::var parseManifestJson (const juce::String& manifestText)
{
    const auto* bytes = manifestText.toRawUTF8();
    const auto size = manifestText.getNumBytesAsUTF8();
    if (!quenbarrow::isWellFormedUtf8 (bytes, size))
        return {};
    const auto scan = quenbarrow::scanFlatJson (bytes, size, manifestNesting);
    if (!scan.isFlat)
        return {};
    juce::var parsed;
    if (quenbarrow::parseScannedJson (bytes, size, scan, parsed, manifestText).failed())
        return {};
    return parsed;
}

UpdateInfo UpdaterClient::parseManifest (const juce::String& manifestText, const juce::String& platform,
                                         const juce::String& currentVersion)
{
    UpdateInfo info;
    info.platform = platform;
    info.currentVersion = currentVersion;

    const auto manifest = parseManifestJson (manifestText);
    auto* top = manifest.getDynamicObject();
    if (top == nullptr)
    {
        info.error = messages::notParsed;
        return info;
    }

    info.product = top->getProperty ("product").toString();
    info.kind = top->getProperty ("kind").toString();
    info.name = top->getProperty ("name").toString();
    info.notesUrl = top->getProperty ("notes_url").toString();

    auto* platforms = top->getProperty ("platforms").getDynamicObject();
    if (platforms == nullptr)
    {
        info.error = messages::noPlatforms;
        return info;
    }
    const auto blockValue = memberOf (*platforms, platform);
    auto* block = blockValue.getDynamicObject();
    if (block == nullptr)
    {
        info.error = messages::noRelease + platform;
        return info;
    }

    info.version = block->getProperty ("version").toString();
    info.url = block->getProperty ("url").toString();
    info.sha256 = block->getProperty ("sha256").toString();
    if (block->hasProperty ("notes_url"))
        info.notesUrl = block->getProperty ("notes_url").toString();
    if (block->hasProperty ("notes_markdown_url"))
        info.notesMarkdownUrl = block->getProperty ("notes_markdown_url").toString();
    info.size = sizeOf (block->getProperty ("size"));
    if (auto* formats = block->getProperty ("formats").getArray())
        for (const auto& format : *formats)
            info.formats.add (format.toString());

    if (auto* installer = top->getProperty ("installer").getDynamicObject())
        info.installer = memberOf (*installer, platform).toString();

    info.available = isNewerVersion (info.version, info.currentVersion);
    return info;
}

UpdateInfo UpdaterClient::evaluate (const juce::String& manifestText) const
{
    auto info = parseManifest (manifestText, platform, currentVersion);
    info.product = productId;
    info.platform = platform;
    info.currentVersion = currentVersion;
    if (info.available && validator != nullptr && !validator->approve (info))
        info.available = false;
    return info;
}

} // namespace osl
