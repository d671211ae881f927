/*
 * Collects scenes and components into lists held in function statics as static registrations call
 * the add functions, and hands out sorted copies: scenes by name, components by order and then
 * name. The add functions return true only so that a file-scope static bool can hold the call.
 */
#include "GalleryRegistry.h"

#include <algorithm>

namespace
{
// Function statics: registrations run during static initialisation, in no set order.
std::vector<GalleryScene>& scenes()
{
    static std::vector<GalleryScene> list;
    return list;
}

std::vector<GalleryComponent>& components()
{
    static std::vector<GalleryComponent> list;
    return list;
}
} // namespace

bool addGalleryScene (GalleryScene scene)
{
    scenes().push_back (std::move (scene));
    return true;
}

bool addGalleryComponent (GalleryComponent component)
{
    components().push_back (std::move (component));
    return true;
}

std::vector<GalleryScene> getGalleryScenes()
{
    auto list = scenes();
    std::sort (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
    return list;
}

std::vector<GalleryComponent> getGalleryComponents()
{
    auto list = components();
    // Stable, so entries equal in both order and name keep their registration order.
    std::stable_sort (list.begin(), list.end(),
                      [] (const auto& a, const auto& b)
                      { return a.order != b.order ? a.order < b.order : a.name < b.name; });
    return list;
}
