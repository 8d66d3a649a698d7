/*
 * Moves one element by an offset according to its kind: MEP and family instances get a new
 * position directly, link and generic elements go through rask::MoveUtils, and other kinds, a null
 * element or an offset refused by the finite check give false. The model view plays no part.
 */
#include "tolv/DronMoveUtils.h"

#include "model/FamilyInstance.h"
#include "model/FiniteNumbers.h"
#include "rask/IGenericElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/MoveUtils.h"
#include "tolv/IMepInstance.h"

namespace tolv {

bool DronMoveUtils::MoveElement(rask::IElement* element, const rask::Vector3d& offset,
                                const rask::IModelView*)
{
    if (!element || !rask::host::AcceptFinite(L"移动距离", offset)) {
        return false;
    }
    if (IMepInstance* instance = IMepInstance::Cast(element)) {
        return instance->SetPosition(instance->GetPosition() + offset);
    }
    if (auto* instance = dynamic_cast<rask::host::FamilyInstance*>(element)) {
        return instance->SetPosition(instance->GetPosition() + offset);
    }
    if (rask::ILinkDocumentElement::Cast(element) || rask::IGenericElement::Cast(element)) {
        return rask::MoveUtils::MoveElement(element, offset, nullptr);
    }
    return false;
}

} // namespace tolv
