/*
 * Implements levels, elements whose own datum is an elevation, and the lookups over a document's
 * levels. Creation and SetElevation both pass the value through AcceptFinite first, which keeps
 * the sorting by elevation well defined. The lookups build on GetLevels, which finds levels by the
 * category that the constructor writes into the state.
 */
#include "model/Level.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/DebugMessageMgr.h"
#include "vem/BuiltInCategoryUniIdentities.h"

#include <algorithm>

namespace rask::host {

Level::Level(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
             double elevation)
    : ElementImpl<vem::ILevel>(document, id, elementClass, [&] {
          auto state = std::make_unique<LevelState>();
          state->name = name;
          // GetLevels searches by this category, so a level without it would not be found.
          state->category = vem::BuiltInCategoryUniIdentities::BICU_NEW_ELEVATION;
          state->elevation = elevation;
          return state;
      }())
{}

// The value is checked before a writable state is requested, so a refused number leaves the
// element untouched.
bool Level::SetElevation(double elevation)
{
    if (!AcceptFinite(L"标高", elevation)) {
        return false;
    }
    auto* state = MutableStateAs<LevelState>();
    if (!state) {
        return false;
    }
    state->elevation = elevation;
    return true;
}

} // namespace rask::host

namespace vem {

ILevel* ILevel::Create(rask::IDocument* document, const std::wstring& name, double elevation)
{
    rask::host::Document* hostDocument = rask::host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    // Checked before the element is made, so a refused elevation leaves no half-made level in the
    // document.
    if (!rask::host::AcceptFinite(L"标高", elevation)) {
        return nullptr;
    }
    return hostDocument->CreateElement<rask::host::Level>(rask::host::ElementClass::Model, name, elevation);
}

ILevel* ILevel::Cast(rask::IElement* element)
{
    return dynamic_cast<ILevel*>(element);
}

const ILevel* ILevel::Cast(const rask::IElement* element)
{
    return dynamic_cast<const ILevel*>(element);
}

// Levels from low to high; an empty list for a null document. Levels at the same elevation stay in
// the order the document returned them.
std::vector<ILevel*> LevelUtils::GetLevels(rask::IDocument* document)
{
    std::vector<ILevel*> levels;
    if (!document) {
        return levels;
    }
    for (rask::IElement* element :
         document->GetElementsByCategory(BuiltInCategoryUniIdentities::BICU_NEW_ELEVATION)) {
        // The category alone does not prove the type, so elements that are not levels are skipped.
        if (ILevel* level = ILevel::Cast(element)) {
            levels.push_back(level);
        }
    }
    std::stable_sort(levels.begin(), levels.end(),
                     [](const ILevel* a, const ILevel* b) { return a->GetElevation() < b->GetElevation(); });
    return levels;
}

// Sorts again to settle ties by element id, making the order independent of the document's.
// Elevations 3, 0, 3 with ids 7, 9, 5 come out as ids 9, 5, 7.
std::vector<ILevel*> LevelUtils::GetLevelsFromLowToHigh(rask::IDocument* document)
{
    std::vector<ILevel*> levels = GetLevels(document);
    std::stable_sort(levels.begin(), levels.end(), [](const ILevel* a, const ILevel* b) {
        if (a->GetElevation() != b->GetElevation()) {
            return a->GetElevation() < b->GetElevation();
        }
        return a->GetElementId() < b->GetElementId();
    });
    return levels;
}

// Exact, case-sensitive match. When several levels share the name, the lowest one is returned,
// since GetLevels sorts by elevation.
ILevel* LevelUtils::GetLevelByName(rask::IDocument* document, const std::wstring& name)
{
    for (ILevel* level : GetLevels(document)) {
        if (level->GetBasicInformation()->GetName() == name) {
            return level;
        }
    }
    return nullptr;
}

// InvalidID stands for both a null document and a name not found.
rask::ElementId LevelUtils::GetLevelIdByName(rask::IDocument* document, const std::wstring& name)
{
    const ILevel* level = GetLevelByName(document, name);
    return level ? level->GetElementId() : rask::ElementId::InvalidID;
}

} // namespace vem
