/*
 * Checks the two command parameters and turns the family name into an element id, then hands both
 * to the action that does the placing. The checks run in order and the first one that fails warns
 * and returns null, so no action starts on incomplete input. The document itself is only read
 * here.
 */
#include "Command/CmdCreatePointFamilyInstance.h"

#include "Action/ActionCreatePointFamilyInstance.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"

#include <string>

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";
// Callers must spell these two keys exactly like this, as they are looked up in the parameter map
// as they stand.
constexpr const wchar_t* kFamilyNameKey = L"FamilyName";
constexpr const wchar_t* kFamilyTypeKey = L"FamilyType";

} // namespace

namespace tolv {

CmdCreatePointFamilyInstance::CmdCreatePointFamilyInstance()
    : TolvCommandBase(L"createPointFamilyInstance", false)
{}

CmdCreatePointFamilyInstance::~CmdCreatePointFamilyInstance() = default;

rask::OwnerPtr<rask::IAction>
CmdCreatePointFamilyInstance::ExecuteCommand(const rask::CommandParameters& parameters)
{
    // Exactly two entries are accepted: a call with both names and one extra parameter has size 3
    // and is refused.
    if (parameters.size() != 2) {
        DBG_WARN(L"命令参数个数不正确", kAuthor, kDate);
        return nullptr;
    }
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return nullptr;
    }

    const auto familyNameIt = parameters.find(kFamilyNameKey);
    if (familyNameIt == parameters.end()) {
        DBG_WARN(L"所需的参数不存在", kAuthor, kDate);
        return nullptr;
    }
    // A key that is present with an empty value is refused as well, separately from a missing key.
    const std::wstring familyName = familyNameIt->second.AsWString();
    if (familyName.empty()) {
        DBG_WARN(L"familyName为空", kAuthor, kDate);
        return nullptr;
    }
    const auto typeNameIt = parameters.find(kFamilyTypeKey);
    if (typeNameIt == parameters.end()) {
        DBG_WARN(L"所需的参数不存在", kAuthor, kDate);
        return nullptr;
    }
    const std::wstring typeName = typeNameIt->second.AsWString();
    if (typeName.empty()) {
        DBG_WARN(L"instanceType为空", kAuthor, kDate);
        return nullptr;
    }

    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(pDoc, familyName);
    if (!pFamily) {
        DBG_WARN(L"pFamily为空", kAuthor, kDate);
        return nullptr;
    }
    const rask::IElementBasicInformation* pIElementBasicInformation = pFamily->GetBasicInformation();
    if (!pIElementBasicInformation) {
        DBG_WARN(L"pIElementBasicInformation为空", kAuthor, kDate);
        return nullptr;
    }
    // The action receives this id and not the family pointer, so it does not depend on the pointer
    // staying valid between picks.
    const rask::ElementId familyId = pIElementBasicInformation->GetElementId();
    if (!familyId.IsValidId()) {
        DBG_WARN(L"elementId无效", kAuthor, kDate);
        return nullptr;
    }

    // The type name is not looked up here: a name the family lacks fails the first placement cycle.
    return rask::MakeOwner<ActionCreatePointFamilyInstance>(EnWayToSetupRelatedPlane::PickOnWorkPlane,
                                                            familyId, typeName);
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdCreatePointFamilyInstance)
