#pragma once

#include "rask/ElementId.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <cstdint>
#include <string>

namespace rask {

class IDocument;
class IGraphicsElementShape;
class IElement;

// 0: a model element; 1: a temporary element (not part of the model, never saved).
enum class ElementCreationOptions : std::int32_t
{
    Normal = 0,
    Transient = 1
};

class RASK_EXPORT IElementBasicInformation
{
public:
    virtual ~IElementBasicInformation();
    virtual ElementId GetElementId() const = 0;
    virtual std::wstring GetName() const = 0;
    virtual bool SetName(const std::wstring& name) = 0;
    virtual UniIdentity GetCategoryUid() const = 0;
    virtual bool SetCategoryUid(const UniIdentity& category) = 0;
    virtual ElementId GetTypeId() const = 0;
    virtual bool SetTypeId(const ElementId& typeId) = 0;
    // The element named by the type id; null when none.
    virtual const IElement* GetType() const = 0;
    // The identity the element defines: a CategoryElement's defined category; the empty identity for
    // every other element.
    virtual UniIdentity GetElementUid() const = 0;
};

class RASK_EXPORT IElementStatus
{
public:
    virtual ~IElementStatus();
    virtual bool IsVisible() const = 0;
    virtual bool SetIsVisible(bool visible) = 0;
};

class RASK_EXPORT IElementModelShape
{
public:
    virtual ~IElementModelShape();
    // Null when the element has no model shape.
    virtual const IGraphicsElementShape* GetGraphicsElementShape() const = 0;
    virtual bool SetGraphicsElementShape(OwnerPtr<IGraphicsElementShape> shape) = 0;
};

// An element of a document. Every change goes through the document: outside a started transaction a
// change to a model element is refused (the setter returns false and warns).
class IElementPositionPoints;

class RASK_EXPORT IElement
{
public:
    virtual ~IElement();
    virtual ElementId GetElementId() const = 0;
    virtual IDocument* GetDocument() const = 0;
    virtual IElementBasicInformation* GetBasicInformation() = 0;
    virtual const IElementBasicInformation* GetBasicInformation() const = 0;
    virtual IElementStatus* GetStatus() = 0;
    virtual const IElementStatus* GetStatus() const = 0;
    virtual IElementModelShape* GetElementModelShape() = 0;
    virtual const IElementModelShape* GetElementModelShape() const = 0;
    IElementModelShape* GetModelShape() { return GetElementModelShape(); }
    const IElementModelShape* GetModelShape() const { return GetElementModelShape(); }
    virtual ElementCreationOptions GetCreationOption() const = 0;
    // Null for an element that is not placed by points.
    virtual const IElementPositionPoints* GetPositionPoints() const = 0;
    bool IsTransient() const { return GetCreationOption() == ElementCreationOptions::Transient; }
};

} // namespace rask
