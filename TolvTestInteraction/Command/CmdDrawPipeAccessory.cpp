/*
 * Settles which family and type to place, resolves both names in the current document and starts
 * the placing action with their ids. The names come from the first of three sources that succeeds,
 * and all three fill the same pair of strings. Whatever the source, both names must then be found
 * in the document, or the command warns and returns null.
 */
#include "Command/CmdDrawPipeAccessory.h"

#include "Action/ActionDrawPipeAccessory.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <vector>

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";
// The last source works only in documents that contain a family of this name.
constexpr const wchar_t* kDefaultFamilyName = L"闸阀";
// The preset index the placement stores its type under.
constexpr int kPresetIndex = 0;

} // namespace

namespace tolv {

CmdDrawPipeAccessory::CmdDrawPipeAccessory() : TolvCommandBase(L"pipeAccessoryCmd", false) {}

CmdDrawPipeAccessory::~CmdDrawPipeAccessory() = default;

rask::OwnerPtr<rask::IAction> CmdDrawPipeAccessory::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::IDocument* pDocument = GetCurrentDocument();
    if (!pDocument) {
        DBG_WARN(L"pDocument失败", kAuthor, kDate);
        return nullptr;
    }

    std::wstring familyName;
    std::wstring typeName;
    // The && chain stops at the first source that returns true, so the order of the calls is their
    // priority. Given usable command parameters, neither the preset nor the default is consulted;
    // the warning appears only when all three have failed.
    if (!GetFamilyNameAndInstanceTypeFromCommandParams(parameters, familyName, typeName) &&
        !TolvElementPresetParameterUtils::GetPresetFamilyNameAndInstanceType(
            pDocument, TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, kPresetIndex, familyName, typeName) &&
        !GetDefaultFamilyNameAndInstanceType(familyName, typeName)) {
        DBG_WARN(L"GetDefaultFamilyNameAndInstanceType()失败", kAuthor, kDate);
        return nullptr;
    }

    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(pDoc, familyName);
    if (!pFamily) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return nullptr;
    }
    // The type is searched within the family found above, so a type name that belongs to a
    // different family fails here.
    rask::IInstanceType* pInstanceType = pFamily->GetInstanceTypeByName(typeName);
    if (!pInstanceType) {
        DBG_WARN(L"pInstanceType为空", kAuthor, kDate);
        return nullptr;
    }

    return rask::MakeOwner<ActionDrawPipeAccessory>(TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY,
                                                    kPresetIndex, pFamily->GetElementId(),
                                                    pInstanceType->GetElementId());
}

// Sets familyName before anything is checked, so on false it already holds the default name while
// typeName is unchanged; the caller must not use the pair then.
bool CmdDrawPipeAccessory::GetDefaultFamilyNameAndInstanceType(std::wstring& familyName,
                                                               std::wstring& typeName) const
{
    familyName = kDefaultFamilyName;
    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(GetCurrentDocument(), familyName);
    if (!pFamily) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return false;
    }
    // The first type in the family's list serves as the default, so its order decides what is
    // placed.
    const std::vector<rask::IInstanceType*> instanceTypes = pFamily->GetInstanceTypes();
    if (instanceTypes.empty()) {
        DBG_WARN(L"instanceTypes为空", kAuthor, kDate);
        return false;
    }
    // A missing first type counts as missing basic information.
    const rask::IElementBasicInformation* pBasicInfor =
        instanceTypes[0] ? instanceTypes[0]->GetBasicInformation() : nullptr;
    if (!pBasicInfor) {
        DBG_WARN(L"basicInfor为空", kAuthor, kDate);
        return false;
    }
    typeName = pBasicInfor->GetName();
    return true;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdDrawPipeAccessory)
