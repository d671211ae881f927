#include "GalleryHost.h"

namespace
{
void showSpectrum (GalleryHost&)
{
    // The host's reset window, as the gallery starts.
}

const bool added = addGalleryScene (
    { "spectrum", "The spectrum in the reset window, with both selectors and their ticks", showSpectrum });
} // namespace
