#pragma once

#include <juce_core/juce_core.h>

namespace osl
{

/** What a manifest says about the release for one platform. */
struct UpdateInfo
{
    /** A newer release is published for this platform (and, with a validator, approved). */
    bool available = false;
    juce::String product;
    juce::String kind;
    juce::String name;
    juce::String platform;
    juce::String currentVersion;
    juce::String version;
    juce::String url;
    juce::String notesUrl;
    juce::String notesMarkdownUrl;
    /** Hexadecimal text, unchecked here. */
    juce::String sha256;
    juce::String installer;
    /** Why the manifest is unusable; empty when it is usable. */
    juce::String error;
    /** Bytes; 0 when not given, -1 for a number no 64-bit integer can hold. */
    juce::int64 size = 0;
    juce::StringArray formats;

    /** No error, and a version (blanks count as one). */
    bool isValid() const;
};

/** A host's veto over releases the client would offer. */
class UpdateValidator
{
public:
    virtual ~UpdateValidator() = default;
    virtual bool approve (const UpdateInfo& info);
};

/** Negative when a is older than b, 0 when equal in this order, positive when newer. Dotted
    numbers, then an optional pre-release label after the first "-", which ranks below the
    release and compares with others byte by byte. */
int compareVersions (const juce::String& a, const juce::String& b);

/** False when a is blank; otherwise true when b is blank or a is newer than b. */
bool isNewerVersion (const juce::String& a, const juce::String& b);

} // namespace osl
