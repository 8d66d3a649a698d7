/*
 * Turns a family and one of its types into a fitting or device in the document, drawn as a box
 * with a line for each connector set off from the insertion point. The typed Create functions and
 * CreateTolvInstance go through CreateInstance, which resolves ids and checks numbers, while
 * CreateMepInstanceOfFamily takes objects already resolved. Both routes end in MakeInstance, which
 * fills the state, gives it to the document and only then builds the shape. Where the C++ class
 * must follow from a category, ByInstanceKind decides it; the typed Create functions fix it by
 * themselves.
 */
#include "mep/MepInstance.h"

#include "rask/DebugMessageMgr.h"
#include "rask/IGraphicsNode.h"
#include "rask/StringUtil.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <unordered_set>

namespace rask::host {

// Rebuilds the whole shape from the state and changes no other data, so it can run after creation
// and again each time a state is restored. Connector offsets are added to the position as they
// stand, with no rotation, just as ConnectorPosition does, so each line ends where its connector
// is reported.
template <typename Interface>
void MepInstanceImpl<Interface>::Regenerate()
{
    const MepInstanceState& state = Data();
    OwnerPtr<IGraphicsElementShape> shape = MakeInstanceBoxShape(state.position, state.size);
    for (const FamilyConnectorDefinition& connector : state.connectors) {
        // A connector at the insertion point itself would give a line of no length, so it gets
        // none.
        if (!connector.offset.IsZero()) {
            OwnerPtr<IGraphicsLine> stub =
                IGraphicsLine::Create(state.position, state.position + connector.offset);
            // Drawn, but no part of the instance's body for picks.
            if (stub) {
                stub->SetNodeState(1);
            }
            shape->AddChild(OwnerPtr<IGraphicsNode>(std::move(stub)));
        }
    }
    this->SetDerivedShape(std::move(shape));
}

namespace {

// The last step of both creation routes. It checks neither that the type belongs to the family nor
// the numbers of the placement, so callers settle that first. Null comes back when the document
// does not create the element.
template <typename Kind>
Kind* MakeInstance(Document& document, const IFamily& family, const IInstanceType& type,
                   const UniIdentity& category, const InstancePlacement& placement, ElementClass elementClass)
{
    auto state = std::make_unique<MepInstanceState>();
    state->name = family.GetBasicInformation()->GetName();
    state->category = category;
    state->typeId = type.GetElementId();
    state->familyId = family.GetElementId();
    state->levelId = placement.levelId;
    state->associatedPlaneId = placement.associatedPlaneId;
    state->levelOffset = placement.levelOffset;
    state->position = placement.position;
    // The definitions are stored in the instance's own state, so its connectors are read from
    // there and not from the family.
    state->connectors = family.GetConnectorDefinitions();
    // GetConnectorCount counts the links, while ConnectorPosition and ConnectorDirection index the
    // connectors, so both vectors must keep the same length. A family with three definitions gives
    // three links, each with index -1 and so not connected.
    state->links.resize(state->connectors.size());
    state->size = InstanceSizeOf(type);
    // The state is moved into the call; what is needed from it later must be read through the
    // instance.
    Kind* instance = document.CreateElement<Kind>(elementClass, std::move(state));
    // The constructor builds no shape, so a new instance has to be regenerated once here.
    if (instance) {
        instance->Regenerate();
    }
    return instance;
}

// Checks the input in the order document, type with family, level, numbers, and returns null at
// the first failure, before anything is created. Kind comes from the caller; the category is
// stored in the state and does not influence the class.
template <typename Kind>
Kind* CreateInstance(const tolv::MepInstanceInput& input)
{
    Document* document = HostDocumentOf(input.Document);
    if (!document) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    const IInstanceType* type = IInstanceType::Cast(document->GetElement(input.InstanceTypeId));
    // The family is reached through the type, so the input needs no family id. A bad type leaves
    // the family null too, and the one check below covers both.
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
    // The instance stands on its level, raised by the offset.
    const Vector3d position(input.Position.X(), input.Position.Y(),
                            level->GetElevation() + input.LevelOffset);
    // The computed position is checked beside its inputs because two finite numbers can add up to
    // infinity. The Z of the input position is checked but not used for the height: a level at
    // 3000 with an offset of 500 puts the instance at Z 3500 whatever that Z is.
    if (!AcceptFinite(L"实例位置和标高偏移", input.Position, input.LevelOffset, position)) {
        return nullptr;
    }
    // A valid category in the input wins; the family's instance category is only the fallback.
    const UniIdentity category =
        input.CategoryUid.IsValid() ? input.CategoryUid : family->GetInstanceCategory();
    // Only the Transient option gives a transient element; every other option makes a model
    // element.
    const ElementClass elementClass = input.CreationOption == ElementCreationOptions::Transient
                                          ? ElementClass::Transient
                                          : ElementClass::Model;
    // The level is passed twice since it serves both as the level and as the associated plane.
    return MakeInstance<Kind>(*document, *family, *type, category,
                              {input.LevelId, input.LevelId, input.LevelOffset, position}, elementClass);
}

// Carries a class as an empty value, so that a generic lambda can take it as an argument and get
// the class back through decltype(tag)::Type.
template <typename Kind>
struct KindTag
{
    using Type = Kind;
};

// The one rule from a category to the MEP instance kind: make(KindTag<Kind>()) for the kind; null for a
// category that is neither a fitting nor a device.
template <typename Make>
tolv::IMepInstance* ByInstanceKind(const UniIdentity& category, Make make)
{
    using C = tolv::TolvCategoryUniIdentities;
    // The callback is compiled for all five kinds but runs at most once, for the branch that
    // matches.
    if (category == C::BICU_PIPE_FITTING) {
        return make(KindTag<PipeFitting>());
    }
    if (category == C::BICU_CABLETRAY_FITTING) {
        return make(KindTag<CableTrayFitting>());
    }
    if (category == C::BICU_CONDUIT_FITTING) {
        return make(KindTag<ConduitFitting>());
    }
    if (category == C::BICU_HVAC_DUCT_FITTING) {
        return make(KindTag<DuctFitting>());
    }
    // All device categories share one class, so a set lookup stands in for a branch per category.
    if (tolv::DeviceUtils::IsDeviceCategory(category)) {
        return make(KindTag<MepDevice>());
    }
    // The callback has not run at this point, which is how CreateTolvInstance tells an unknown
    // category from a failed creation.
    return nullptr;
}

} // namespace

// The family's category both selects the class and is stored in the instance, so the two agree.
// The placement is used as given, and no message is logged here when the category has no kind.
tolv::IMepInstance* CreateMepInstanceOfFamily(Document& document, const IFamily& family,
                                              const IInstanceType& type, const InstancePlacement& placement)
{
    const UniIdentity category = family.GetInstanceCategory();
    return ByInstanceKind(category, [&](auto tag) -> tolv::IMepInstance* {
        using Kind = typename decltype(tag)::Type;
        return MakeInstance<Kind>(document, family, type, category, placement, ElementClass::Model);
    });
}

} // namespace rask::host

namespace tolv {

MepInstanceInput::~MepInstanceInput() = default;

// A null element or one of another kind gives null, so the result of a lookup can be passed in
// directly. The other casts here work the same way.
IMepInstance* IMepInstance::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepInstance*>(element);
}

IMepFitting* IMepFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepFitting*>(element);
}

IPipeFitting* IPipeFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<IPipeFitting*>(element);
}

// The class is fixed by the function called, as in the other typed Create functions:
// ByInstanceKind is not asked, and the input's category is only stored, or replaced by the
// family's when it is invalid.
IPipeFitting* IPipeFitting::Create(const PipeFittingInput& input)
{
    return rask::host::CreateInstance<rask::host::PipeFitting>(input);
}

ICableTrayFitting* ICableTrayFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<ICableTrayFitting*>(element);
}

ICableTrayFitting* ICableTrayFitting::Create(const CableTrayFittingInput& input)
{
    return rask::host::CreateInstance<rask::host::CableTrayFitting>(input);
}

IConduitFitting* IConduitFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<IConduitFitting*>(element);
}

IConduitFitting* IConduitFitting::Create(const ConduitFittingInput& input)
{
    return rask::host::CreateInstance<rask::host::ConduitFitting>(input);
}

IDuctFitting* IDuctFitting::Cast(rask::IElement* element)
{
    return dynamic_cast<IDuctFitting*>(element);
}

IDuctFitting* IDuctFitting::Create(const DuctFittingInput& input)
{
    return rask::host::CreateInstance<rask::host::DuctFitting>(input);
}

IMepDevice* IMepDevice::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepDevice*>(element);
}

// Every device becomes the same class whatever its category, so pumps, lamps and valves are told
// apart by the stored category alone.
IMepDevice* IMepDevice::Create(const MepDeviceInput& input)
{
    return rask::host::CreateInstance<rask::host::MepDevice>(input);
}

// The set is built once, on the first call, and C++ makes that initialisation thread-safe. Adding
// a category here also makes it creatable: ByInstanceKind then maps it to MepDevice, and
// IInstance::CreateByOnePoint sends it down the MEP route.
bool DeviceUtils::IsDeviceCategory(const rask::UniIdentity& category)
{
    using C = TolvCategoryUniIdentities;
    static const std::unordered_set<rask::UniIdentity> devices = {
        // Plumbing.
        C::BICU_PLUMBING_PUMP,
        C::BICU_PLUMBING_COMBINED_WATER_SUPPLY_UNIT,
        C::BICU_PLUMBING_WATER_STORAGE_EQUIPMENT,
        C::BICU_PLUMBING_PRESSURE_STABILIZER,
        C::BICU_PLUMBING_WATER_SUPPLY_TREATMENT_EQUIPMENT,
        C::BICU_PLUMBING_WATER_DRAINAGE_TREATMENT_EQUIPMENT,
        C::BICU_PLUMBING_HEATING_AND_THERMAL_STORAGE_EQUIPMENT,
        C::BICU_PLUMBING_PLUMBING_FIXTURE,
        C::BICU_PLUMBING_COLLECTING_HOIST,
        C::BICU_PLUMBING_SPRINKLER,
        C::BICU_PLUMBING_FIRE_HYDRANT,
        C::BICU_PLUMBING_FIRE_MONITOR,
        C::BICU_PLUMBING_GAS_EXTINGUISHING,
        C::BICU_PLUMBING_EXTINGUISHER,
        C::BICU_PLUMBING_FIRE_PUMP_ADAPTER,
        C::BICU_PLUMBING_PIPE_VALVE,
        C::BICU_PLUMBING_FLOOR_DRAIN,
        C::BICU_PLUMBING_ROOF_DRAIN,
        C::BICU_PLUMBING_OTHER_ACCESSORY,
        C::BICU_PIPE_ACCESSORY,
        // Heating, ventilation and air conditioning.
        C::BICU_HVAC_CHILLER,
        C::BICU_HVAC_COOLING_TOWER,
        C::BICU_HVAC_HEAT_PUMP,
        C::BICU_HVAC_BOILER,
        C::BICU_HVAC_HEAT_EXCHANGE,
        C::BICU_HVAC_AIR_CONDITIONING_WATER_TREATMENT_EQUIPMENT,
        C::BICU_HVAC_CHSE_OTHER_EQUIPMENT,
        C::BICU_HVAC_PUMP,
        C::BICU_HVAC_WATER_STORAGE_EQUIPMENT,
        C::BICU_HVAC_PRESSURE_STABILIZER_EQUIPMENT,
        C::BICU_HVAC_AIR_HANDLING_UNIT,
        C::BICU_HVAC_FAN_COIL,
        C::BICU_HVAC_INDOOR_AIR_HANDLING_EQUIPMENT,
        C::BICU_HVAC_MULTI_CONNECTED_SPLIT_AIR_CONDITIONING_UNIT,
        C::BICU_HVAC_SPLIT_AIR_CONDITIONER,
        C::BICU_HVAC_FAN,
        C::BICU_HVAC_ASE_OTHER_EQUIPMENT,
        C::BICU_HVAC_RADIATOR,
        C::BICU_HVAC_MANIFOLD,
        C::BICU_HVAC_GAS_EQUIPMENT,
        C::BICU_HVAC_PIPE_VALVE,
        C::BICU_HVAC_PIPE_OTHER_ACCESSORY,
        C::BICU_HVAC_DUCT_VALVE,
        C::BICU_HVAC_DUCT_OTHER_ACCESSORY,
        C::BICU_HVAC_SILENCER,
        C::BICU_HVAC_PLENUM,
        C::BICU_HVAC_AIR_TERMINAL,
        // Electrical.
        C::BICU_ELECTRICAL_LIGHTING_FIXTURE,
        C::BICU_ELECTRICAL_SWITCH,
        C::BICU_ELECTRICAL_SOCKET,
        C::BICU_ELECTRICAL_DISTRIBUTION_BOARD,
        C::BICU_ELECTRICAL_TRANSFORMER_EQUIPMENT,
        C::BICU_ELECTRICAL_DETECTION,
        C::BICU_ELECTRICAL_ALARM_BUTTON,
        C::BICU_ELECTRICAL_AUDION_VISUAL_FIRE_ALARM,
        C::BICU_ELECTRICAL_FIRE_ALARM_CONTROLLER,
        C::BICU_ELECTRICAL_FIRE_ALARM_BOARD,
        C::BICU_ELECTRICAL_MODULE_BOX,
        C::BICU_ELECTRICAL_LOUDSPEAKER,
        C::BICU_ELECTRICAL_PREMISES_DISTRIBUTION_SYSTEM,
        C::BICU_ELECTRICAL_SECURITY_SYSTEM,
        C::BICU_ELECTRICAL_CABLE_TELEVISION_SYSTEM,
        C::BICU_ELECTRICAL_BUILDING_AUTOMATION_CONTROL_SYSTEM,
        C::BICU_ELECTRICAL_PARKING_MANAGEMENT_SYSTEM,
        C::BICU_ELECTRICAL_AIR_TERMINATION_SYSTEM,
        C::BICU_ELECTRICAL_EQUIPOTENTIAL_BONDING,
        C::BICU_ELECTRICAL_CIRCUITBREAKER,
        C::BICU_ELECTRICAL_SWITCHWITHFUSE,
        C::BICU_ELECTRICAL_CIRCUITBREAKERWITHPROTECTION,
        C::BICU_ELECTRICAL_DUALPOWERSWITCH,
        C::BICU_ELECTRICAL_ISOLATINGSWITCH,
        C::BICU_ELECTRICAL_FUSE,
        C::BICU_ELECTRICAL_CONTACTOR,
        C::BICU_ELECTRICAL_THERMALRELAY,
        C::BICU_ELECTRICAL_CURRENTTRANSFORMER,
        C::BICU_ELECTRICAL_VOLTMETER,
        C::BICU_ELECTRICAL_AMMETER,
        C::BICU_ELECTRICAL_INTELL_LIGHTMODULE,
    };
    return devices.count(category) > 0;
}

// These four must match the fitting branches of ByInstanceKind. CreateByOnePoint uses this test to
// choose the MEP route, and a category accepted here but not handled there would end as null
// instead of a plain family instance.
bool TolvFamilyUtils::IsFittingCategory(const rask::UniIdentity& category)
{
    return category == TolvCategoryUniIdentities::BICU_PIPE_FITTING ||
           category == TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING ||
           category == TolvCategoryUniIdentities::BICU_CABLETRAY_FITTING ||
           category == TolvCategoryUniIdentities::BICU_CONDUIT_FITTING;
}

bool TolvFamilyUtils::IsDeviceCategory(const rask::UniIdentity& category)
{
    return DeviceUtils::IsDeviceCategory(category);
}

// The class follows from the input's category alone. The family's category is not tried for that
// choice, though CreateInstance may fall back on it elsewhere.
IMepInstance* TolvFamilyUtils::CreateTolvInstance(const MepInstanceInput& input)
{
    // A null result can mean an unknown category or a creation that failed. The callback sets this
    // flag as soon as a kind is found, so the warning below is given only for the first case.
    bool known = false;
    IMepInstance* instance = rask::host::ByInstanceKind(input.CategoryUid, [&](auto tag) -> IMepInstance* {
        known = true;
        return rask::host::CreateInstance<typename decltype(tag)::Type>(input);
    });
    if (!known) {
        DBG_WARN(L"不能按此类别创建实例", L"host", L"2026-12-26");
    }
    return instance;
}

} // namespace tolv
