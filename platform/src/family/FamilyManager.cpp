/*
 * Hands out, for a host family document, a manager that answers for the first family listed in it,
 * and collects a category's elements without families and instance types. Managers live in one
 * mutex-guarded map keyed by document runtime id. Each successful lookup first drops entries whose
 * document is gone, then renews the entry asked for, so the map keeps ownership and callers must
 * not delete the result.
 */
#include "wyrn/IFamilyManager.h"

#include "model/Document.h"
#include "model/LiveDocuments.h"
#include "rask/DocUtil.h"
#include "rask/IFamily.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace wyrn {

IFamilyManager::~IFamilyManager() = default;

namespace {

// The family of one family document, found by its id each time so that an undone family is not used.
class FamilyManager final : public IFamilyManager
{
public:
    FamilyManager(rask::host::Document* document, rask::ElementId familyId)
        : m_document(document), m_familyId(familyId)
    {}

    rask::IElementBasicInformation* GetBasicInformation() override
    {
        rask::IElement* family = m_document->GetElement(m_familyId);
        // Null once the family is no longer in the document, so callers must test the result.
        return family ? family->GetBasicInformation() : nullptr;
    }

    rask::host::Document* m_document;
    rask::ElementId m_familyId;
};

} // namespace

IFamilyManager* IFamilyManager::Get(const rask::IDocument* document)
{
    rask::host::Document* hostDocument = rask::host::HostDocumentOf(const_cast<rask::IDocument*>(document));
    if (!hostDocument || hostDocument->GetKind() != rask::DocumentKind::Family) {
        return nullptr;
    }
    const std::vector<rask::IFamily*> families = rask::IFamily::GetAllFamilies(hostDocument);
    if (families.empty()) {
        return nullptr;
    }
    static std::mutex mutex;
    // By runtime id, which is never reused; managers of documents that are gone are dropped here.
    static std::map<int, std::unique_ptr<FamilyManager>> managers;
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<rask::host::Document*>& live = rask::host::LiveDocuments::All();
    for (auto it = managers.begin(); it != managers.end();) {
        // The address is looked up first, so a pointer to a destroyed document is never followed.
        // The id then catches an address used again: an entry under 7 whose address now holds
        // document 9 is erased.
        const bool alive = std::find(live.begin(), live.end(), it->second->m_document) != live.end() &&
                           it->second->m_document->GetRuntimeId() == it->first;
        it = alive ? std::next(it) : managers.erase(it);
    }
    std::unique_ptr<FamilyManager>& manager = managers[hostDocument->GetRuntimeId()];
    // Made anew on each call, so the id is that of the family listed first now.
    manager = std::make_unique<FamilyManager>(hostDocument, families.front()->GetElementId());
    return manager.get();
}

} // namespace wyrn

namespace rask {

std::vector<IElement*> DocUtil::GetElementsByCategoryExceptFamilyAndType(IDocument* document,
                                                                         const UniIdentity& category,
                                                                         bool modelOnly)
{
    std::vector<IElement*> elements;
    if (!document) {
        return elements;
    }
    std::vector<IElement*> filed = document->GetElementsByCategory(category);
    if (!modelOnly) {
        const std::vector<IElement*> transient = document->GetTransientElements();
        for (IElement* element : transient) {
            const IElementBasicInformation* information = element->GetBasicInformation();
            if (information && information->GetCategoryUid() == category) {
                filed.push_back(element);
            }
        }
        // Puts the transient elements appended above in id order among the others. With modelOnly
        // the document's own order stays.
        std::sort(filed.begin(), filed.end(),
                  [](const IElement* a, const IElement* b) { return a->GetElementId() < b->GetElementId(); });
    }
    for (IElement* element : filed) {
        if (element && !IFamily::Cast(element) && !IInstanceType::Cast(element)) {
            elements.push_back(element);
        }
    }
    return elements;
}

} // namespace rask
