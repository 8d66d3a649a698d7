#pragma once

#include "rask/ElementId.h"
#include "rask/IFamily.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"
#include "rask/testing/TestingExport.h"
#include "tolv/FittingPartType.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IRoutingPreferenceManager.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <map>
#include <string>
#include <vector>

namespace rask {
class IDocument;
class IUiDocument;
class IUiView;
class IGenericElement;
class IReferencePlane;
class ILinkDocumentType;
} // namespace rask

namespace tolv {
class IPipe;
class IPipeType;
} // namespace tolv

namespace vem {
class ILevel;
}

namespace rask::testing {

// Builds documents for tests and journals in a few lines. Each element is added in its own committed
// transaction named "添加元素", then the undo history is cleared so the scene starts clean.
class RASK_TESTING_EXPORT SceneBuilder
{
public:
    // A new document with one plan view (800 x 600 pixels, 10 model units per pixel, centred on the
    // origin), made current.
    explicit SceneBuilder(const std::wstring& documentName = L"测试项目");
    // Builds into the current document; null UI document when none is open.
    static SceneBuilder ForCurrentDocument();
    IUiDocument* GetUiDocument() const { return m_pUiDocument; }
    IDocument* GetDocument() const;
    IUiView* GetView() const;

    // An element with a box-shaped model shape from minPoint to maxPoint.
    IGenericElement* AddBoxElement(const std::wstring& name, const UniIdentity& category,
                                   const Vector3d& minPoint, const Vector3d& maxPoint);
    IGenericElement* AddElement(const std::wstring& name, const UniIdentity& category);
    vem::ILevel* AddLevel(const std::wstring& name, double elevation);
    // Null when the directions make no plane.
    IReferencePlane* AddReferencePlane(const std::wstring& name, const Vector3d& origin, const Vector3d& u,
                                       const Vector3d& v);
    // The current view's (else the first view's) work-plane element (a level, a reference plane, or invalid
    // for the view's own plane), set in a transaction since model views are recorded; false when the view
    // refuses it.
    bool SetWorkPlane(const ElementId& elementId);
    // A family with its instance types in order; its instances get two connectors, pointing along -X and
    // +X from the insertion point, unless connectors are given.
    IFamily* AddFamily(const std::wstring& name, const UniIdentity& instanceCategory,
                       const std::vector<std::wstring>& typeNames,
                       const std::vector<FamilyConnectorDefinition>& connectors = DefaultConnectors());
    static std::vector<FamilyConnectorDefinition> DefaultConnectors();
    // A fitting family of the part type; its instances get the connectors the part type has (elbow,
    // transition, union 2; tee, wye, tap 3; cross 4; cap 1; an undefined part 2) unless connectors are
    // given.
    IFamily* AddFittingFamily(
        const std::wstring& name, tolv::FittingPartType partType, const std::vector<std::wstring>& typeNames,
        const UniIdentity& instanceCategory = tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING);
    IFamily* AddFittingFamily(const std::wstring& name, tolv::FittingPartType partType,
                              const std::vector<std::wstring>& typeNames, const UniIdentity& instanceCategory,
                              const std::vector<FamilyConnectorDefinition>& connectors);
    // Along -X and +X first, then +Y and -Y, from the insertion point.
    static std::vector<FamilyConnectorDefinition> DefaultConnectors(tolv::FittingPartType partType);
    // A pipe segment with its sizes; null when the segment is refused.
    tolv::IMepCurveSegment* AddPipeSegment(const std::wstring& name, double roughness,
                                           const std::wstring& description = std::wstring(),
                                           const std::vector<tolv::MepCurveSizeInput>& sizes = {});
    bool AddPipeSize(tolv::IMepCurveSegment* segment, const tolv::MepCurveSizeInput& size);
    // Into the document's pipe settings, in one transaction; false (and none added) when one is refused.
    bool AddPipeSlopes(const std::vector<double>& slopes);
    // A pipe of the pipe type when one is given (its type id).
    tolv::IPipe* AddPipe(const Vector3d& start, const Vector3d& end, double diameter = 100.0,
                         const ElementId& levelId = ElementId::InvalidID,
                         const ElementId& pipeTypeId = ElementId::InvalidID);
    // A pipe type with its junction type and rules, group by group in priority order; null (and nothing
    // added) when the type or one of its settings is refused.
    tolv::IPipeType* AddPipeType(const std::wstring& name, int preferredJunctionType = 0,
                                 const std::map<tolv::RoutingPreferenceRuleGroupType,
                                                std::vector<tolv::RoutingPreferenceRuleInput>>& rules = {});
    // The record a creator of family instances takes: the family's first type on the level, at the point
    // (its z is replaced by the level's elevation plus the offset), in the category given or the family's.
    tolv::MepInstanceInput
    InstanceInput(const IFamily* family, const vem::ILevel* level, const Vector3d& position,
                  double levelOffset = 0.0, const UniIdentity& category = UniIdentity(),
                  ElementCreationOptions option = ElementCreationOptions::Normal) const;
    // A link type of the file, loaded when load is set; null (and nothing added) when it cannot be made or
    // the load fails.
    ILinkDocumentType* AddLinkType(const std::wstring& path, bool loadOnOpen = true, bool load = true);
    // Adds count plain elements in one transaction (for large documents).
    void AddManyElements(int count, const UniIdentity& category);
    void ClearUndoHistory();

private:
    struct Existing
    {};
    SceneBuilder(Existing, IUiDocument* uiDocument) : m_pUiDocument(uiDocument) {}
    IUiDocument* m_pUiDocument = nullptr;
};

} // namespace rask::testing
