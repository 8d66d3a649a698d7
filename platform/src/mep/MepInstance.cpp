#include "mep/MepInstance.h"

#include "rask/DebugMessageMgr.h"
#include "rask/IGraphicsNode.h"
#include "rask/StringUtil.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

namespace rask::host {

template <typename Interface>
void MepInstanceImpl<Interface>::Regenerate()
{
    const MepInstanceState& state = Data();
    const Vector3d half(state.size / 2.0, state.size / 2.0, state.size / 2.0);
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    shape->AddChild(
        OwnerPtr<IGraphicsNode>(IGraphicsBox::Create(state.position - half, state.position + half)));
    for (const FamilyConnectorDefinition& connector : state.connectors) {
        if (!connector.offset.IsZero()) {
            shape->AddChild(OwnerPtr<IGraphicsNode>(
                IGraphicsLine::Create(state.position, state.position + connector.offset)));
        }
    }
    this->SetDerivedShape(std::move(shape));
}

namespace {

template <typename Kind>
Kind* CreateInstance(const tolv::MepInstanceInput& input)
{
    Document* document = HostDocumentOf(input.Document);
    if (!document) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    const IInstanceType* type = IInstanceType::Cast(document->GetElement(input.InstanceTypeId));
    const IFamily* family = type ? IFamily::Cast(document->GetElement(type->GetFamilyId())) : nullptr;
    if (!family) {
        DBG_WARN(L"实例类型无效", L"host", L"2026-12-26");
        return nullptr;
    }
    const vem::ILevel* level = vem::ILevel::Cast(document->GetElement(input.LevelId));
    if (!level) {
        DBG_WARN(L"标高无效", L"host", L"2026-12-26");
        return nullptr;
    }
    auto state = std::make_unique<MepInstanceState>();
    state->name = family->GetBasicInformation()->GetName();
    state->category = input.CategoryUid.IsValid() ? input.CategoryUid : family->GetInstanceCategory();
    state->typeId = input.InstanceTypeId;
    state->familyId = family->GetElementId();
    state->levelId = input.LevelId;
    state->levelOffset = input.LevelOffset;
    // The instance stands on its level, raised by the offset.
    state->position =
        Vector3d(input.Position.X(), input.Position.Y(), level->GetElevation() + input.LevelOffset);
    state->connectors = family->GetConnectorDefinitions();
    state->links.resize(state->connectors.size());
    double size = 0.0;
    if (StringUtil::ToDouble(type->GetParameter(L"Size"), size) && size > 0.0) {
        state->size = size;
    }
    const ElementClass elementClass = input.CreationOption == ElementCreationOptions::Transient
                                          ? ElementClass::Transient
                                          : ElementClass::Model;
    Kind* instance = document->CreateElement<Kind>(elementClass, std::move(state));
    if (instance) {
        instance->Regenerate();
    }
    return instance;
}

} // namespace

} // namespace rask::host

namespace tolv {

MepInstanceInput::~MepInstanceInput() = default;

IMepInstance* IMepInstance::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepInstance*>(element);
}

IPipeFitting* IPipeFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<IPipeFitting*>(element);
}

IMepDevice* IMepDevice::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepDevice*>(element);
}

IMepDevice* IMepDevice::Create(const MepDeviceInput& input)
{
    return rask::host::CreateInstance<rask::host::MepDevice>(input);
}

bool TolvFamilyUtils::IsFittingCategory(const rask::UniIdentity& category)
{
    return category == TolvCategoryUniIdentities::BICU_PIPE_FITTING ||
           category == TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING ||
           category == TolvCategoryUniIdentities::BICU_CABLETRAY_FITTING ||
           category == TolvCategoryUniIdentities::BICU_CONDUIT_FITTING;
}

bool TolvFamilyUtils::IsDeviceCategory(const rask::UniIdentity& category)
{
    const bool isCurve = category == TolvCategoryUniIdentities::BICU_PIPE_CURVE ||
                         category == TolvCategoryUniIdentities::BICU_HVAC_DUCT ||
                         category == TolvCategoryUniIdentities::BICU_CABLETRAY_CURVE ||
                         category == TolvCategoryUniIdentities::BICU_CONDUIT_CURVE;
    return category.IsValid() && !isCurve && !IsFittingCategory(category);
}

IMepInstance* TolvFamilyUtils::CreateTolvInstance(const MepInstanceInput& input)
{
    if (IsFittingCategory(input.CategoryUid)) {
        return rask::host::CreateInstance<rask::host::PipeFitting>(input);
    }
    if (IsDeviceCategory(input.CategoryUid)) {
        return rask::host::CreateInstance<rask::host::MepDevice>(input);
    }
    DBG_WARN(L"不能按此类别创建实例", L"host", L"2026-12-26");
    return nullptr;
}

} // namespace tolv
