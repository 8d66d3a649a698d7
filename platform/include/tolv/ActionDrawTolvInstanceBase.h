#pragma once

#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/IPickFilter.h"
#include "rask/IPickPointAction.h"
#include "rask/IPropertyPanelEventHandler.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"
#include "rask/WeakReferenceable.h"
#include "tolv/TolvActionBase.h"

namespace tolv {
class IPipe;
}

// The product's base of the actions that place family instances at picked points. It keeps what the
// placement needs (category, preset index, family, instance type) and the place point and pick-ended
// flag that the pick child writes through its exchange record.
class RASK_EXPORT ActionDrawTolvInstanceBase : public tolv::TolvActionBase,
                                               public rask::IPropertyPanelEventHandler,
                                               public rask::WeakReferenceable
{
public:
    ActionDrawTolvInstanceBase();
    ActionDrawTolvInstanceBase(const rask::UniIdentity& category, int presetIndex,
                               const rask::ElementId& familyId, const rask::ElementId& instanceTypeId,
                               int placementMode = -1);
    ~ActionDrawTolvInstanceBase() override;

    // Cancelled by the host: the preview goes and the action ends.
    void ActionCancelled() override;

    virtual void RestartPointMode();
    virtual void RestartLineMode();
    virtual void FinishedAction();
    // The pipe of the current document that an element pick along the view ray through the place point
    // takes through its axis node, as the installed pick filter allows (without one, every pipe's axis):
    // the one nearest the cursor on screen within half its diameter plus the pick tolerance, at equal
    // distances the one nearest the viewer; null when none.
    virtual tolv::IPipe* GetPickedPipe() const;
    // Ducts are not modelled by this host: always null.
    virtual rask::IElement* GetPickedDuct() const;
    // The preset's base level, else the default level; negative when none.
    virtual rask::ElementId GetAssociatedPlaneId() const;
    // The point of the picked pipe's axis nearest the view ray through the place point; the place point
    // itself when no pipe is picked.
    virtual rask::Vector3d GetPositionOnPickedPipe() const;
    virtual bool IsElevationView() const;
    virtual void UpdatePresetParameters() const;
    virtual void UpdateDeviceGraphicsShape();

    void OnPropertyPanelInstanceTypeChanged(const rask::ElementId& typeId) override;
    void OnPropertyPanelParameterChanged(const std::wstring& key, const std::wstring& value) override;

    const rask::UniIdentity& GetCategory() const { return m_categoryUid; }
    int GetPresetIndex() const { return m_presetIndex; }
    const rask::ElementId& GetFamilyId() const { return m_familyId; }
    const rask::ElementId& GetInstanceTypeId() const { return m_instanceTypeId; }

protected:
    rask::UniIdentity m_categoryUid;
    int m_presetIndex = 0;
    rask::ElementId m_familyId;
    rask::ElementId m_instanceTypeId;
    int m_placementMode = -1;
    rask::Vector3d m_placePoint;
    bool m_isPickEnded = false;
    rask::OwnerPtr<rask::IPickFilter> m_opPickFilter;
    rask::OwnerPtr<rask::ISnap> m_snap;
};
