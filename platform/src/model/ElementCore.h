#pragma once

#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/host/HostExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::host {

class Document;

// Everything an element stores. Each element kind extends it; a copy is a deep copy, so a transaction can
// keep an image of an element and put it back later.
struct RASK_HOST_EXPORT ElementState
{
    ElementState() = default;
    ElementState(const ElementState& other);
    ElementState& operator=(const ElementState&) = delete;
    virtual ~ElementState();
    virtual std::unique_ptr<ElementState> Clone() const { return std::make_unique<ElementState>(*this); }

    std::wstring name;
    UniIdentity category;
    ElementId typeId;
    bool visible = true;
    OwnerPtr<IGraphicsElementShape> shape;
    // Fields of the element's file record that this host does not know, written back on save (JSON text
    // of an object; null when none). Shared: images taken by transactions do not copy it.
    std::shared_ptr<const std::string> preservedFields;
};

// How the document treats an element: model elements change only inside transactions; temporary ones at
// any time and are never counted; system ones (the styles of categories) belong to the host and are not
// recorded; recorded host elements (model views, the pipe settings) are made by the host, not counted,
// not listed and not deletable, but changed only inside transactions (rolled back, undone and saved like
// model elements).
enum class ElementClass
{
    Model,
    Transient,
    System,
    View
};

class RASK_HOST_EXPORT ElementCore
{
public:
    ElementCore(Document* document, ElementId id, ElementClass elementClass,
                std::unique_ptr<ElementState> state);
    virtual ~ElementCore();
    ElementCore(const ElementCore&) = delete;
    ElementCore& operator=(const ElementCore&) = delete;

    virtual IElement* AsElement() = 0;
    const IElement* AsElement() const { return const_cast<ElementCore*>(this)->AsElement(); }
    // Elements that go when this one is deleted.
    virtual std::vector<ElementId> GetOwnedElementIds() const { return {}; }
    // Derived data from the state; not a model change.
    virtual void Regenerate() {}
    // After a rollback, undo or redo put another state in place.
    virtual void OnStateRestored() {}
    // Half the thickness of the element's curves (a pipe's radius): picks reach this much further.
    virtual double GetPickRadius() const { return 0.0; }
    // Whether the element may take the name; false refuses a rename, with the element's debug warning.
    virtual bool AcceptsName(const std::wstring& name) const
    {
        (void)name;
        return true;
    }

    ElementId GetId() const noexcept { return m_id; }
    Document* GetHostDocument() const noexcept { return m_document; }
    IDocument* GetOwnerDocument() const noexcept;
    ElementClass GetClass() const noexcept { return m_class; }

    const ElementState& State() const noexcept { return *m_state; }
    // Null (with a debug warning) when the document refuses the change.
    ElementState* MutableState();
    template <typename S>
    const S& StateAs() const
    {
        return static_cast<const S&>(*m_state);
    }
    template <typename S>
    S* MutableStateAs()
    {
        return static_cast<S*>(MutableState());
    }
    std::unique_ptr<ElementState> SwapState(std::unique_ptr<ElementState> state);
    // Graphics derived from the state (regeneration): not a model change, never recorded; the indexes follow.
    void SetDerivedShape(OwnerPtr<IGraphicsElementShape> shape);

    IElementBasicInformation* BasicInformation() { return &m_basicInformation; }
    IElementStatus* Status() { return &m_status; }
    IElementModelShape* ModelShape() { return &m_modelShape; }

private:
    class BasicInformationFacade final : public IElementBasicInformation
    {
    public:
        explicit BasicInformationFacade(ElementCore& core) : m_core(core) {}
        ElementId GetElementId() const override { return m_core.m_id; }
        std::wstring GetName() const override { return m_core.m_state->name; }
        bool SetName(const std::wstring& name) override;
        UniIdentity GetCategoryUid() const override { return m_core.m_state->category; }
        bool SetCategoryUid(const UniIdentity& category) override;
        ElementId GetTypeId() const override { return m_core.m_state->typeId; }
        bool SetTypeId(const ElementId& typeId) override;
        const IElement* GetType() const override;
        UniIdentity GetElementUid() const override;

    private:
        ElementCore& m_core;
    };
    class StatusFacade final : public IElementStatus
    {
    public:
        explicit StatusFacade(ElementCore& core) : m_core(core) {}
        bool IsVisible() const override { return m_core.m_state->visible; }
        bool SetIsVisible(bool visible) override;

    private:
        ElementCore& m_core;
    };
    class ModelShapeFacade final : public IElementModelShape
    {
    public:
        explicit ModelShapeFacade(ElementCore& core) : m_core(core) {}
        const IGraphicsElementShape* GetGraphicsElementShape() const override
        {
            return m_core.m_state->shape.get();
        }
        bool SetGraphicsElementShape(OwnerPtr<IGraphicsElementShape> shape) override;

    private:
        ElementCore& m_core;
    };

    Document* m_document;
    ElementId m_id;
    ElementClass m_class;
    std::unique_ptr<ElementState> m_state;
    BasicInformationFacade m_basicInformation{*this};
    StatusFacade m_status{*this};
    ModelShapeFacade m_modelShape{*this};
};

// Implements IElement (or an interface derived from it) over an ElementCore.
template <typename Interface>
class ElementImpl : public Interface, public ElementCore
{
public:
    using ElementCore::ElementCore;

    IElement* AsElement() override { return this; }
    ElementId GetElementId() const override { return GetId(); }
    IDocument* GetDocument() const override { return GetOwnerDocument(); }
    IElementBasicInformation* GetBasicInformation() override { return BasicInformation(); }
    const IElementBasicInformation* GetBasicInformation() const override
    {
        return const_cast<ElementImpl*>(this)->BasicInformation();
    }
    IElementStatus* GetStatus() override { return Status(); }
    const IElementStatus* GetStatus() const override { return const_cast<ElementImpl*>(this)->Status(); }
    IElementModelShape* GetElementModelShape() override { return ModelShape(); }
    const IElementModelShape* GetElementModelShape() const override
    {
        return const_cast<ElementImpl*>(this)->ModelShape();
    }
    const IElementPositionPoints* GetPositionPoints() const override { return nullptr; }
    ElementCreationOptions GetCreationOption() const override
    {
        return GetClass() == ElementClass::Transient ? ElementCreationOptions::Transient
                                                     : ElementCreationOptions::Normal;
    }
};

// The core behind an element handed out by the host; null for elements of another host.
RASK_HOST_EXPORT ElementCore* CoreOf(const IElement* element);

} // namespace rask::host
