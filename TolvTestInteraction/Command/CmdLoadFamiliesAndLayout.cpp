/*
 * Loads component files from the product library into the current document in a batch and places
 * an instance of each recorded type. Folder names from a text file are matched to the table names
 * of the categories in m_categories, which gives the GUIDs to ask the dataset for. The components
 * that come back are handled one by one: one transaction loads the family, then each type record
 * gets its own transaction for its parameters and instance. A failed load or type is noted and the
 * batch moves on. Both report texts grow in memory during the loop and are written after it.
 */
#include "Command/CmdLoadFamiliesAndLayout.h"

#include "ReportFile.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/DebugMode.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/NotificationUtils.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "tolv/BaseCommonUtils.h"
#include "tolv/IMepInstance.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/ITolvDataset.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocument.h"
#include "tolv/TolvFilePathSettings.h"
#include "vem/ILevel.h"

#include <map>
#include <string>
#include <vector>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-06-03";
// ExecuteCommand turns this debug mode on before the batch and off after it.
constexpr const wchar_t* kNoMessageBoxMode = L"UiTransactionErrorNotShowMessageBox";
constexpr const wchar_t* kFullReportName = L"批量加载族文件_full.txt";
constexpr const wchar_t* kErrorReportName = L"批量加载族文件_error.txt";
// The level is found in the document by this exact name, and its id goes into each instance's
// input.
constexpr const wchar_t* kLevelName = L"楼层 1";
// Follows either a file name or "file:type", so the same wording serves a family that did not load
// and a type that was not placed. It carries its own line end.
constexpr const wchar_t* kFailedLine = L"    族加载或类型实例布置失败\n";
// The distance between neighbouring columns (components, along x) and between neighbouring rows
// (types, along y), in the document's length unit.
constexpr double kGridStep = 2500.0;

// Upper case, without braces: the key of a category throughout a run.
std::wstring GuidTextOf(const rask::UniIdentity& identity)
{
    // "{ab12-cd}" becomes "AB12-CD". The two lookup maps, the dataset request and the lookup of
    // the dataset's reply all compare this text exactly, so a change of form here has to suit the
    // keys that GetComponentsByCategoryGuids returns.
    std::wstring text = rask::StringUtil::ToUpper(identity.GetGuidString());
    text = rask::StringUtil::ReplaceAll(text, L"{", L"");
    return rask::StringUtil::ReplaceAll(text, L"}", L"");
}

// A list of folder names is a few kilobytes; a larger file is not one.
constexpr std::uintmax_t kMaxListFileBytes = 1024 * 1024;

} // namespace

// Order and repetitions of the lines are kept. A file holding "Pump", an empty line and "  Valve "
// gives "Pump" and "Valve". An unreadable file and one with blank lines only both give an empty
// result, which the caller treats alike; only the first leaves a warning.
std::vector<std::wstring> CmdLoadFamiliesAndLayout::ReadFolderNames(const std::wstring& path)
{
    std::vector<std::wstring> names;
    std::string bytes;
    std::wstring error;
    // The size limit is handed to the read itself, so a file over the limit ends up in this branch
    // like any other failed read, with the reason in error.
    if (!rask::FileUtility::ReadAll(path, bytes, error, kMaxListFileBytes)) {
        DBG_WARN(L"文件夹名称列表文件未读取：" + path + L": " + error, kAuthor, kDate);
        return names;
    }
    // The mark is removed from the bytes before they are decoded. Left in, it could become part of
    // the first name, which must equal a table name character for character to be found.
    const std::string text = rask::StringUtil::WithoutByteOrderMark(bytes);
    for (const std::wstring& line : rask::StringUtil::SplitString(rask::StringUtil::ToWString(text), L'\n')) {
        const std::wstring name = rask::StringUtil::TrimSpace(line);
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

namespace {

// The element the family's category calls for; null for a category nothing here creates.
rask::IElement* CreateTolvInstance(const MepInstanceInput& input)
{
    // Every step from the input to the category can come back null, and each such case ends with a
    // warning and a null result. The caller reports that as a failed creation and goes on with the
    // next type.
    rask::IDocument* pDocument = input.Document;
    if (!pDocument) {
        DBG_WARN(L"pDocument为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IInstanceType* pInstanceType =
        rask::IInstanceType::Cast(pDocument->GetElement(input.InstanceTypeId));
    if (!pInstanceType) {
        DBG_WARN(L"pInstanceType为空", kAuthor, kDate);
        return nullptr;
    }
    // An instance type does not give its category directly here: the path runs from the type to
    // its family id, from there to the family element, and then to the family's basic information.
    const rask::IFamily* pFamily = rask::IFamily::Cast(pDocument->GetElement(pInstanceType->GetFamilyId()));
    if (!pFamily || !pFamily->GetBasicInformation()) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return nullptr;
    }
    // The decision rests on the family's own category, not on input.CategoryUid. The caller fills
    // that field from the same family, so the two agree.
    const rask::UniIdentity category = pFamily->GetBasicInformation()->GetCategoryUid();
    // The four fitting categories are tested before the device check, so each reaches its own
    // class whatever IsDeviceCategory would answer for it. Each branch wraps the common input in
    // the input type its Create expects.
    if (category == TolvCategoryUniIdentities::BICU_PIPE_FITTING) {
        return IPipeFitting::Create(PipeFittingInput(input));
    }
    if (category == TolvCategoryUniIdentities::BICU_CABLETRAY_FITTING) {
        return ICableTrayFitting::Create(CableTrayFittingInput(input));
    }
    if (category == TolvCategoryUniIdentities::BICU_CONDUIT_FITTING) {
        return IConduitFitting::Create(ConduitFittingInput(input));
    }
    if (category == TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING) {
        return IDuctFitting::Create(DuctFittingInput(input));
    }
    if (DeviceUtils::IsDeviceCategory(category)) {
        return IMepDevice::Create(MepDeviceInput(input));
    }
    // No warning is given here. A category that takes part in the batch can still end at this
    // point, for example one that is neither a listed fitting nor a device; its families load, but
    // its types are reported as not created.
    return nullptr;
}

} // namespace

// A folder name is understood only if its category is in this set, because the lookup from table
// name to GUID is built from it. Membership does not promise an instance: CreateTolvInstance
// decides that separately. To support a new category, add it here and make sure CreateTolvInstance
// has a branch for it. The order of the entries has no effect, since the set sorts them and drops
// repeats.
CmdLoadFamiliesAndLayout::CmdLoadFamiliesAndLayout()
    : TolvCommandBase(L"loadFamiliesAndLayout", true),
      m_categories{TolvCategoryUniIdentities::BICU_PLUMBING_PUMP,
                   TolvCategoryUniIdentities::BICU_PLUMBING_COMBINED_WATER_SUPPLY_UNIT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_WATER_STORAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_PRESSURE_STABILIZER,
                   TolvCategoryUniIdentities::BICU_PLUMBING_WATER_SUPPLY_TREATMENT_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_WATER_DRAINAGE_TREATMENT_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_HEATING_AND_THERMAL_STORAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_PLUMBING_FIXTURE,
                   TolvCategoryUniIdentities::BICU_PLUMBING_COLLECTING_HOIST,
                   TolvCategoryUniIdentities::BICU_PLUMBING_SPRINKLER,
                   TolvCategoryUniIdentities::BICU_PLUMBING_FIRE_HYDRANT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_FIRE_MONITOR,
                   TolvCategoryUniIdentities::BICU_PLUMBING_GAS_EXTINGUISHING,
                   TolvCategoryUniIdentities::BICU_PLUMBING_EXTINGUISHER,
                   TolvCategoryUniIdentities::BICU_PLUMBING_FIRE_PUMP_ADAPTER,
                   TolvCategoryUniIdentities::BICU_PLUMBING_PIPE_VALVE,
                   TolvCategoryUniIdentities::BICU_PLUMBING_FLOOR_DRAIN,
                   TolvCategoryUniIdentities::BICU_PLUMBING_ROOF_DRAIN,
                   TolvCategoryUniIdentities::BICU_PLUMBING_OTHER_ACCESSORY,
                   TolvCategoryUniIdentities::BICU_HVAC_CHILLER,
                   TolvCategoryUniIdentities::BICU_HVAC_COOLING_TOWER,
                   TolvCategoryUniIdentities::BICU_HVAC_HEAT_PUMP,
                   TolvCategoryUniIdentities::BICU_HVAC_BOILER,
                   TolvCategoryUniIdentities::BICU_HVAC_HEAT_EXCHANGE,
                   TolvCategoryUniIdentities::BICU_HVAC_AIR_CONDITIONING_WATER_TREATMENT_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_CHSE_OTHER_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_PUMP,
                   TolvCategoryUniIdentities::BICU_HVAC_WATER_STORAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_PRESSURE_STABILIZER_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_AIR_HANDLING_UNIT,
                   TolvCategoryUniIdentities::BICU_HVAC_FAN_COIL,
                   TolvCategoryUniIdentities::BICU_HVAC_INDOOR_AIR_HANDLING_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_MULTI_CONNECTED_SPLIT_AIR_CONDITIONING_UNIT,
                   TolvCategoryUniIdentities::BICU_HVAC_SPLIT_AIR_CONDITIONER,
                   TolvCategoryUniIdentities::BICU_HVAC_FAN,
                   TolvCategoryUniIdentities::BICU_HVAC_ASE_OTHER_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_RADIATOR,
                   TolvCategoryUniIdentities::BICU_HVAC_MANIFOLD,
                   TolvCategoryUniIdentities::BICU_HVAC_GAS_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_PIPE_VALVE,
                   TolvCategoryUniIdentities::BICU_HVAC_PIPE_OTHER_ACCESSORY,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT_VALVE,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT_OTHER_ACCESSORY,
                   TolvCategoryUniIdentities::BICU_HVAC_SILENCER,
                   TolvCategoryUniIdentities::BICU_HVAC_PLENUM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_LIGHTING_FIXTURE,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_SWITCH,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_SOCKET,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_DISTRIBUTION_BOARD,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_TRANSFORMER_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_DETECTION,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_ALARM_BUTTON,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_AUDION_VISUAL_FIRE_ALARM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_FIRE_ALARM_CONTROLLER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_FIRE_ALARM_BOARD,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_MODULE_BOX,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_LOUDSPEAKER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_PREMISES_DISTRIBUTION_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_SECURITY_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_CABLE_TELEVISION_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_BUILDING_AUTOMATION_CONTROL_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_PARKING_MANAGEMENT_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_AIR_TERMINATION_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_EQUIPOTENTIAL_BONDING,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_CIRCUITBREAKER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_SWITCHWITHFUSE,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_CIRCUITBREAKERWITHPROTECTION,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_DUALPOWERSWITCH,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_ISOLATINGSWITCH,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_FUSE,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_CONTACTOR,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_THERMALRELAY,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_CURRENTTRANSFORMER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_VOLTMETER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_AMMETER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_INTELL_LIGHTMODULE,
                   TolvCategoryUniIdentities::BICU_PIPING_SYSTEM,
                   TolvCategoryUniIdentities::BICU_HVAC_MECHANICAL_SYSTEM,
                   TolvCategoryUniIdentities::BICU_WIRE_AND_CONDUIT_SYSTEM,
                   TolvCategoryUniIdentities::BICU_CABLE_TRAY_SYSTEM,
                   TolvCategoryUniIdentities::BICU_PIPE_CURVE,
                   TolvCategoryUniIdentities::BICU_PIPE_FLEX_CURVR,
                   TolvCategoryUniIdentities::BICU_PIPE_FITTING,
                   TolvCategoryUniIdentities::BICU_PIPE_INSULATION,
                   TolvCategoryUniIdentities::BICU_PLUMBING_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_WATER_TREATMENT_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_WATER_SUPPLY_AND_DRAINAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_FIRE_FIGHTING_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_PLUMBING_VALVE_AND_ACCESSORY,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT,
                   TolvCategoryUniIdentities::BICU_HVAC_FLEX_DUCTS,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT_LINING,
                   TolvCategoryUniIdentities::BICU_HVAC_DUCT_INSULATION,
                   TolvCategoryUniIdentities::BICU_COILPIPE_CURVE,
                   TolvCategoryUniIdentities::BICU_HVAC_AIR_TERMINAL,
                   TolvCategoryUniIdentities::BICU_HVAC_COLD_AND_HEAT_SOURCE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_AIR_CONDITIONING_AND_VENTILATION_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_HEATING_EQUIPMENT,
                   TolvCategoryUniIdentities::BICU_HVAC_GAS,
                   TolvCategoryUniIdentities::BICU_HVAC_VALVE_AND_ACCESSORY,
                   TolvCategoryUniIdentities::BICU_CABLETRAY_CURVE,
                   TolvCategoryUniIdentities::BICU_CABLETRAY_FITTING,
                   TolvCategoryUniIdentities::BICU_CONDUIT_CURVE,
                   TolvCategoryUniIdentities::BICU_CONDUIT_FITTING,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_WIRE,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_LIGHTING_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_SWITCH_AND_SOCKET,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_ELECTRIC_POWER,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_FIRE_ALARM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_WEAK_CURRENT,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_LIGHTNING_PROTECTION_GROUNDING_SYSTEM,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_BUSWAY,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_BUSWAY_FITTINGS,
                   TolvCategoryUniIdentities::BICU_ELECTRICAL_COMPONENT,
                   TolvCategoryUniIdentities::BICU_UNIVERSAL_EQUIPMENT_FOUNDATION,
                   TolvCategoryUniIdentities::BICU_PROVISION_CASING_OPENING,
                   TolvCategoryUniIdentities::BICU_PROVISION_VOID_OPENING,
                   TolvCategoryUniIdentities::BICU_3D_COORDINATE,
                   TolvCategoryUniIdentities::BICU_UNIVERSAL_SUPPORT_HANGER,
                   TolvCategoryUniIdentities::BICU_SPACE,
                   TolvCategoryUniIdentities::BICU_SPACESEPARATOR,
                   TolvCategoryUniIdentities::BICU_MODEL_GROUP,
                   TolvCategoryUniIdentities::BICU_DETAIL_GROUP,
                   TolvCategoryUniIdentities::BICU_SYSTEMATIC_FIGURES,
                   TolvCategoryUniIdentities::BICU_SYSTEM,
                   TolvCategoryUniIdentities::BICU_PIPE_SEGMENT,
                   TolvCategoryUniIdentities::BICU_ELEMENT_JOIN,
                   TolvCategoryUniIdentities::BICU_LINK_VIEW_WRAPPER,
                   TolvCategoryUniIdentities::BICU_COMMON_CURVE_TEXT_NOTES,
                   TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY}
{}

CmdLoadFamiliesAndLayout::~CmdLoadFamiliesAndLayout() = default;

rask::OwnerPtr<rask::IAction> CmdLoadFamiliesAndLayout::ExecuteCommand(const rask::CommandParameters&)
{
    // Off afterwards whatever it was before, also when the run ends by an exception.
    struct SwitchOffAfterRun
    {
        ~SwitchOffAfterRun() { rask::DebugModeManager::Singleton().SetDebugMode(kNoMessageBoxMode, false); }
    };
    // The mode is set before the guard object exists and before the batch opens its first
    // transaction. The guard's destructor then runs when this function is left.
    rask::DebugModeManager::Singleton().SetDebugMode(kNoMessageBoxMode, true);
    const SwitchOffAfterRun switchOff;
    LoadFamiliesAndLayoutByTxt();
    // The batch has run to its end inside this call, so the action handed back is empty.
    return rask::OwnerPtr<rask::IAction>();
}

// The list, view, document, dataset and category utilities are all checked before the first
// transaction. A return from any of those checks therefore comes before any family is loaded, and
// no report is written. Keep new preconditions in that first part.
void CmdLoadFamiliesAndLayout::LoadFamiliesAndLayoutByTxt()
{
    const std::wstring listFile = rask::UiCommonDialog::ShowOpenFileDialog(
        Translate(L"选择要加载kef文件夹名称列表"), L"", L"TXT(*.txt)");
    // An empty path never reaches ReadFolderNames. It becomes an empty list and ends in the same
    // notification as a file without usable names.
    const std::vector<std::wstring> folderNames =
        listFile.empty() ? std::vector<std::wstring>() : ReadFolderNames(listFile);
    if (folderNames.empty()) {
        rask::NotificationUtils::PostNotification(0, L"输入文本，包含的文件夹信息有误", {});
        return;
    }

    // The target is the document behind the view that is current when the command runs. The way
    // there goes from the view manager to the view, its UI document and finally the database
    // document, and a null at any step ends the run.
    rask::IUiDocumentViewManager* pViews = rask::IUiDocumentViewManager::Get();
    rask::IUiView* pUiView = pViews ? pViews->GetCurrentUiView() : nullptr;
    if (!pUiView) {
        DBG_WARN(L"TolvTestUtilFactory::Get()为空", kAuthor, kDate);
        return;
    }
    rask::IUiDocument* pUiDoc = pUiView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"pUiDoc为空", kAuthor, kDate);
        return;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"无效的文档", kAuthor, kDate);
        return;
    }

    bool calcBookExists = false;
    const std::wstring calcBookFolder = TolvFilePathSettings::GetCalcBookFolderPath(calcBookExists);
    // The dataset is chosen by the current product paths and the calculation book folder. Its
    // pointer is not owned here, and the component and type record pointers used in the loop below
    // are obtained through it.
    ITolvDataset* pDataset = TolvDocument::Get().Dataset(
        TolvFilePathSettings::GetCurrentDatasetFilePath(),
        TolvFilePathSettings::GetCurrentProductDBFilePath(),
        TolvFilePathSettings::GetCurrentProjectSettingProductDBFilePath(), calcBookFolder);
    if (!pDataset) {
        DBG_WARN(L"pDataset为空", kAuthor, kDate);
        return;
    }

    // The first map turns a name from the list into a GUID for the request. The second goes the
    // other way for the report and also filters the reply. If a category "{ab}" has the table name
    // "Pump", they hold "Pump" to "AB" and "AB" to "Pump".
    std::map<std::wstring, std::wstring> guidByFolder;
    std::map<std::wstring, std::wstring> folderByGuid;
    for (const rask::UniIdentity& identity : m_categories) {
        const std::wstring guid = GuidTextOf(identity);
        ITolvCategoryInfoUtils* pTolvCategoryInfoUtils = TolvCategoryInfoUtilsHandler::Get()->GetUtils();
        if (!pTolvCategoryInfoUtils) {
            DBG_WARN(L"pTolvCategoryInfoUtils为空", kAuthor, kDate);
            return;
        }
        rask::OwnerPtr<ITolvCategoryInfo> opCategory;
        pTolvCategoryInfoUtils->GetCategoryInfo(guid, opCategory);
        // A category without information enters neither map, so no folder name can select it. As
        // emplace keeps an existing key, two categories sharing a table name leave that name
        // pointing to the first one in set order.
        if (opCategory) {
            guidByFolder.emplace(opCategory->GetTableName(), guid);
            folderByGuid.emplace(guid, opCategory->GetTableName());
        }
    }

    // Names are compared exactly, including case. One that equals no table name is dropped here
    // and does not show up in the reports.
    std::vector<std::wstring> requested;
    for (const std::wstring& name : folderNames) {
        const auto found = guidByFolder.find(name);
        if (found != guidByFolder.end()) {
            requested.push_back(found->second);
        }
    }

    // The reply is keyed by GUID, so the loop below runs in ascending GUID order and not in the
    // order of the list file.
    const std::map<std::wstring, std::vector<const ITolvDatasetComponent*>> components =
        pDataset->GetComponentsByCategoryGuids(requested);
    std::wstring errors = L"加载不成功的kef和创建失败的输出如下：\n";
    // Counts the keys of the reply, not the names in the list. It is fixed before the loop, so a
    // category that the loop skips is still included.
    const std::wstring summary = L"总共找到 " + std::to_wstring(components.size()) + L" 个category\n";
    std::wstring full;
    // Counts the components whose transaction was committed but which gave no family. A component
    // whose transaction could not be created or committed is listed in both reports without
    // raising this number.
    int failedLoads = 0;
    const rask::ElementId levelId = vem::LevelUtils::GetLevelIdByName(pDoc, kLevelName);
    // Declared outside both loops, so x keeps growing from one category to the next. Two
    // components in the first category stand at 2500 and 5000, and the first of the next category
    // at 7500; resetting it per category would stack them on each other.
    double x = 0.0;

    for (const auto& [guid, categoryComponents] : components) {
        // A key must have exactly the form GuidTextOf produces to be found here. Any other key is
        // passed over without a line in the reports.
        const auto folder = folderByGuid.find(guid);
        if (folder == folderByGuid.end()) {
            continue;
        }
        full += L"categoryGuid：" + guid + L"\n";
        full += L"categoryFolder：" + folder->second + L"\n";
        full += L"包含kef文件个数: " + std::to_wstring(categoryComponents.size()) + L"\n";
        for (const ITolvDatasetComponent* pComponent : categoryComponents) {
            // The column is taken before anything can fail. A component that does not load leaves
            // its column empty, and the positions of the later ones do not depend on it.
            x += kGridStep;
            const std::wstring file = pComponent->GetFileName();
            // Only the file name gets a separator; the product folder and the component folder are
            // joined as they are. With "D:/lib/", "Valve" and "a.kef" the result is
            // "D:/lib/Valve/a.kef", so the first slash has to come from one of the two folder
            // texts.
            const std::wstring path =
                TolvFilePathSettings::DefaultProductFolderPath() + pComponent->GetFolder() + L"/" + file;

            // An empty transaction is a failed commit too.
            rask::OwnerPtr<rask::IUserTransaction> opLoad =
                rask::IUserTransaction::Create(pDoc, Translate(L"载入族guidstring：" + guid), true);
            // Loading is attempted only with a transaction at hand. Without one pFamily stays null
            // and the next test takes the failure path.
            rask::IFamily* pFamily = opLoad ? TolvFamilyUtils::LoadTolvFamily(pDoc, path, false) : nullptr;
            // The commit comes before the test of pFamily, so the load transaction is also ended
            // when no family came back. It has to be finished before the loop below creates the
            // transactions for the types.
            if (!opLoad || !opLoad->Commit()) {
                full += L"    " + file + L"    族加载事务提交失败\n";
                errors += L"    " + file + kFailedLine;
                continue;
            }
            if (!pFamily) {
                full += L"    " + file + L"    加载失败 \n";
                errors += L"    " + file + kFailedLine;
                ++failedLoads;
                continue;
            }
            full += L"    " + file + L"    族加载成功\n";

            // Starts again for each component, so the types of one component form a column of
            // their own above its x.
            double y = 0.0;
            // Determined once, but acted on inside the loop, so that every recorded type still
            // gets its own line in the full report.
            const bool hasInstanceTypes = !pFamily->GetInstanceTypes().empty();
            // The dataset's records drive the loop, not the types found in the family. A type that
            // exists only in the family is not placed, and a record without a matching type is
            // reported as not found.
            for (const ITolvDatasetTypeRecord* pRecord : pComponent->GetTypeRecords()) {
                const std::wstring type = pRecord->GetName();
                // Each type has its own transaction, committed only once its instance exists.
                // Leaving the iteration early destroys it uncommitted, and the next type begins
                // with a new one.
                rask::OwnerPtr<rask::IUserTransaction> opType =
                    rask::IUserTransaction::Create(pDoc, Translate(L"加载的类型：" + type), true);
                // Advanced before the checks, like x: if the first of three types is missing, the
                // other two still stand at 5000 and 7500.
                y += kGridStep;
                full += L"        准备加载的类型：" + type + L"\n";
                if (!hasInstanceTypes) {
                    full += L"        vector<IInstanceType*>为空，continue...\n";
                    // This line names the file alone, once per record: a component with three
                    // records and no types adds three equal lines to the error report.
                    errors += L"    " + file + kFailedLine;
                    continue;
                }
                rask::IInstanceType* pInstanceType = pFamily->GetInstanceTypeByName(type);
                if (!pInstanceType) {
                    full += L"        " + type + L"没找到，continue...\n";
                    errors += L"    " + file + kFailedLine;
                    continue;
                }
                full += L"        " + type + L"匹配\n";
                if (!opType) {
                    full += L"        " + type + L"创建实例失败，continue...\n";
                    errors += L"    " + file + L":" + type + kFailedLine;
                    continue;
                }
                // The recorded parameters are written to the type before the instance is created
                // from it. Both steps belong to the same transaction and are committed together.
                BaseCommonUtils::SetElementTypeParameters(pInstanceType, {}, pRecord->GetParameterText());
                const rask::IElementBasicInformation* pInformation = pFamily->GetBasicInformation();
                if (!pInformation) {
                    DBG_WARN(L"无效的pElementBasicInformation", kAuthor, kDate);
                    return;
                }
                MepInstanceInput input;
                input.Document = pDoc;
                input.InstanceTypeId = pInstanceType->GetElementId();
                input.LevelId = levelId;
                input.CreationOption = rask::ElementCreationOptions::Normal;
                input.FirstFlag = true;
                input.SecondFlag = true;
                input.CategoryUid = pInformation->GetCategoryUid();
                // For the third component of the run and its second type record this is (7500,
                // 5000, 0).
                input.Position = rask::Vector3d(x, y, 0.0);
                input.LevelOffset = 0.0;
                // The returned pointer is only tested for null and not kept. Null covers a
                // category that CreateTolvInstance does not handle as well as a Create call that
                // gave nothing.
                if (CreateTolvInstance(input)) {
                    full += L"        " + type + L"创建实例成功\n";
                    // The line before this reports the creation and this branch the commit. A type
                    // whose commit fails therefore has both lines in the full report and one in
                    // the error report.
                    if (!opType->Commit()) {
                        full += L"        " + type + L"创建实例事务提交失败，continue...\n";
                        errors += L"    " + file + L":" + type + kFailedLine;
                    }
                } else {
                    full += L"        " + type + L"创建实例失败，continue...\n";
                    errors += L"    " + file + L":" + type + kFailedLine;
                }
            }
        }
    }

    const std::wstring tempDir = rask::FileSystem::GetTempDirPath();
    const std::wstring fullReport = rask::FilePath::Combine(tempDir, kFullReportName);
    const std::wstring errorReport = rask::FilePath::Combine(tempDir, kErrorReportName);
    // The text is put together only now because the number of failed loads, which closes the
    // report, is known after the loop.
    WriteReport(fullReport, summary + L"\n" + full + L"\n" + L"    不能正常加载族文件： " +
                                std::to_wstring(failedLoads) + L"\n" + L"\n");
    WriteReport(errorReport, errors + L"\n");
    // Also opened after a run without failures; it then shows just the heading line.
    OpenReport(errorReport);
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdLoadFamiliesAndLayout)
