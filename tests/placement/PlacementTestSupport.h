#pragma once

#include "rask/ElementId.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/HostTestApi.h"
#include "tolv/IMepInstance.h"

#include <string>

namespace placementtest {

// The add-in registers its commands with the process-wide command manager: it is loaded and initialised
// once per process, whichever test comes first. Empty, or why it could not be.
inline const std::wstring& LoadAddinOnce()
{
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

inline std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

// Invalid when the family or its type is missing.
inline rask::ElementId TypeId(rask::IDocument* document, const std::wstring& family, const std::wstring& type)
{
    rask::IFamily* pFamily = rask::IFamily::GetFamilyByName(document, family);
    rask::IInstanceType* pType = pFamily ? pFamily->GetInstanceTypeByName(type) : nullptr;
    return pType ? pType->GetElementId() : rask::ElementId::InvalidID;
}

// "family/type" of a placed instance.
inline std::wstring FamilyAndTypeOf(const tolv::IMepInstance* instance)
{
    rask::IDocument* document = instance->GetDocument();
    const rask::IElement* family = document->GetElement(instance->GetFamilyId());
    const rask::IElement* type = document->GetElement(instance->GetInstanceTypeId());
    return (family ? family->GetBasicInformation()->GetName() : L"?") + L"/" +
           (type ? type->GetBasicInformation()->GetName() : L"?");
}

// The box around the temporary graphics the running actions draw in the view; empty when none.
inline rask::Box3d TempGraphicsBox(rask::IUiView* view)
{
    rask::Box3d box;
    for (const rask::IGraphicsNode* node : rask::testing::HostTestApi::GetTempGraphics(view)) {
        box.MergeBox(node->GetBox());
    }
    return box;
}

} // namespace placementtest
