/*
 * Places an instance of a family from a single related plane, which supplies the position, so the
 * caller gives no coordinates. The input object only carries the request; CreateByOnePoint
 * resolves it step by step and PlacementOnPlane turns the plane into a placement. Fittings and
 * devices are then handed to CreateMepInstanceOfFamily, and all other categories become a plain
 * FamilyInstance built here.
 */
#include "mep/MepInstance.h"
#include "model/Document.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IInstance.h"
#include "rask/IReferencePlane.h"
#include "vem/ILevel.h"

namespace rask::host {

namespace {

// Holds copies of the ids and the type name but only a pointer to the document, which it does not
// own and which must stay alive until the input has been used. Nothing is checked here; bad values
// show up in CreateByOnePoint.
class OnePointInstanceInput final : public IOnePointInstanceInput
{
public:
    OnePointInstanceInput(IDocument* document, const ElementId& relatedPlaneId, const ElementId& familyId,
                          const std::wstring& typeName)
        : m_document(document), m_relatedPlaneId(relatedPlaneId), m_familyId(familyId), m_typeName(typeName)
    {}
    IDocument* GetDocument() const override { return m_document; }
    ElementId GetRelatedPlaneId() const override { return m_relatedPlaneId; }
    ElementId GetFamilyId() const override { return m_familyId; }
    std::wstring GetTypeName() const override { return m_typeName; }

private:
    IDocument* m_document;
    ElementId m_relatedPlaneId;
    ElementId m_familyId;
    std::wstring m_typeName;
};

// On a level: at (0, 0, elevation), standing on it; on a reference plane: at its origin, without a level.
bool PlacementOnPlane(const IElement* plane, InstancePlacement& placement)
{
    // A level fills both ids. For one at elevation 3000 the position is (0, 0, 3000), and the
    // offset keeps its default of 0.
    if (const vem::ILevel* level = vem::ILevel::Cast(plane)) {
        placement.levelId = plane->GetElementId();
        placement.associatedPlaneId = plane->GetElementId();
        placement.position = Vector3d(0.0, 0.0, level->GetElevation());
        return true;
    }
    if (const IReferencePlane* referencePlane = IReferencePlane::Cast(plane)) {
        OwnerPtr<IPlane> geometry = referencePlane->GetPlane();
        if (!geometry) {
            return false;
        }
        // The level id is left at its default, which is how the placement says that there is no
        // level.
        placement.associatedPlaneId = plane->GetElementId();
        placement.position = geometry->GetOrigin();
        return true;
    }
    return false;
}

} // namespace

} // namespace rask::host

namespace rask {

IOnePointInstanceInput::~IOnePointInstanceInput() = default;

OwnerPtr<IOnePointInstanceInput> IOnePointInstanceInput::Create(IDocument* document,
                                                                const ElementId& relatedPlaneId,
                                                                const ElementId& familyId,
                                                                const std::wstring& typeName)
{
    return MakeOwner<host::OnePointInstanceInput>(document, relatedPlaneId, familyId, typeName);
}

IInstance* IInstance::Cast(IElement* element)
{
    return dynamic_cast<IInstance*>(element);
}

const IInstance* IInstance::Cast(const IElement* element)
{
    return dynamic_cast<const IInstance*>(element);
}

// Resolves document, family, type and plane in that order, and each failure logs its own warning
// and returns null before anything is created.
IInstance* IInstance::CreateByOnePoint(const IOnePointInstanceInput& input, bool firstFlag, bool secondFlag)
{
    // This host gives the flags no meaning.
    (void)firstFlag;
    (void)secondFlag;
    host::Document* document = host::HostDocumentOf(input.GetDocument());
    if (!document) {
        DBG_WARN(L"document为空", L"host", L"2026-12-27");
        return nullptr;
    }
    const IFamily* family = IFamily::Cast(document->GetElement(input.GetFamilyId()));
    if (!family) {
        DBG_WARN(L"族无效：" + input.GetFamilyId().AsWString(), L"host", L"2026-12-27");
        return nullptr;
    }
    // Looking the type up by name within the family guarantees that the two belong together, which
    // MakeInstance relies on without checking.
    const IInstanceType* type = family->GetInstanceTypeByName(input.GetTypeName());
    if (!type) {
        DBG_WARN(L"族没有此类型：" + input.GetTypeName(), L"host", L"2026-12-27");
        return nullptr;
    }
    host::InstancePlacement placement;
    if (!host::PlacementOnPlane(document->GetElement(input.GetRelatedPlaneId()), placement)) {
        DBG_WARN(L"关联平面既不是标高也不是参照平面：" + input.GetRelatedPlaneId().AsWString(), L"host",
                 L"2026-12-27");
        return nullptr;
    }
    const UniIdentity category = family->GetInstanceCategory();
    // MEP categories need connectors and links in their state, which the plain instance built
    // below is not given.
    if (tolv::TolvFamilyUtils::IsFittingCategory(category) ||
        tolv::TolvFamilyUtils::IsDeviceCategory(category)) {
        return host::CreateMepInstanceOfFamily(*document, *family, *type, placement);
    }
    auto state = std::make_unique<host::FamilyInstanceState>();
    state->name = family->GetBasicInformation()->GetName();
    state->category = category;
    state->typeId = type->GetElementId();
    state->familyId = family->GetElementId();
    // A plain instance records its plane here and no separate level id, so a level too is kept as
    // the associated plane.
    state->associatedPlaneId = placement.associatedPlaneId;
    state->position = placement.position;
    state->size = host::InstanceSizeOf(*type);
    host::FamilyInstance* instance =
        document->CreateElement<host::FamilyInstance>(host::ElementClass::Model, std::move(state));
    // As in MakeInstance, the shape is built only once the document has created the element.
    if (instance) {
        instance->Regenerate();
    }
    return instance;
}

} // namespace rask
