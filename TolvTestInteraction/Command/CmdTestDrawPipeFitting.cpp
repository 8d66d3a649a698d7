/*
 * Resolves a family and an instance type for a pipe fitting and hands their element ids to a new
 * placement action. The names come from three sources tried in order, and the first one that
 * succeeds ends the search: the command parameters, the preset of the category and second key,
 * then a built-in default. Whatever the source, the names are then looked up in the current
 * document, so a name the lookup does not find ends the command with a warning and a null action.
 */
#include "Command/CmdTestDrawPipeFitting.h"

#include "Action/ActionTestDrawPipeFitting.h"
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
constexpr const wchar_t* kDefaultFamilyName = L"水管弯头";

} // namespace

namespace tolv {

CmdDrawPipeFitting::CmdDrawPipeFitting() : TolvCommandBase(L"drawPipeFittingCmd", false) {}

CmdDrawPipeFitting::~CmdDrawPipeFitting() = default;

rask::OwnerPtr<rask::IAction> CmdDrawPipeFitting::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::IDocument* pDocument = GetCurrentDocument();
    if (!pDocument) {
        DBG_WARN(L"pDocument为空", kAuthor, kDate);
        return nullptr;
    }

    std::wstring familyName;
    std::wstring typeName;
    // The && chain short-circuits: a later source is asked only after the earlier ones returned
    // false, and the body runs only when all three have failed. They all fill the same two
    // strings.
    if (!GetFamilyNameAndInstanceTypeFromCommandParams(parameters, familyName, typeName) &&
        !TolvElementPresetParameterUtils::GetPresetFamilyNameAndInstanceType(
            pDocument, GetCategory(), GetCategorySecondKey(), familyName, typeName) &&
        !GetDefaultFamilyNameAndInstanceType(familyName, typeName)) {
        DBG_WARN(L"GetDefaultFamilyNameAndInstanceType()失败", kAuthor, kDate);
        return nullptr;
    }

    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(pDocument, familyName);
    if (!pFamily) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IInstanceType* pInstanceType = pFamily->GetInstanceTypeByName(typeName);
    if (!pInstanceType) {
        DBG_WARN(L"pInstanceType为空", kAuthor, kDate);
        return nullptr;
    }

    // The action is given element ids and not the two pointers looked up above.
    return rask::MakeOwner<ActionDrawPipeFitting>(GetCategory(), GetCategorySecondKey(),
                                                  pFamily->GetElementId(), pInstanceType->GetElementId());
}

const rask::UniIdentity& CmdDrawPipeFitting::GetCategory() const
{
    return TolvCategoryUniIdentities::BICU_PIPE_FITTING;
}

bool CmdDrawPipeFitting::GetDefaultFamilyNameAndInstanceType(std::wstring& familyName,
                                                             std::wstring& typeName) const
{
    // Written before the lookup, so familyName holds the default name even when this returns
    // false; typeName changes only on success.
    familyName = kDefaultFamilyName;
    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(GetCurrentDocument(), familyName);
    if (!pFamily) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return false;
    }
    const std::vector<rask::IInstanceType*> instanceTypes = pFamily->GetInstanceTypes();
    if (instanceTypes.empty()) {
        DBG_WARN(L"instanceTypes为空", kAuthor, kDate);
        return false;
    }
    // The empty list was turned away above, so index 0 exists here, but the entry itself may still
    // be null. With several types, the first in the family's own order becomes the default.
    if (!instanceTypes[0]) {
        DBG_WARN(L"instanceTypes[0]无效", kAuthor, kDate);
        return false;
    }
    typeName = instanceTypes[0]->GetBasicInformation()->GetName();
    return true;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdDrawPipeFitting)
