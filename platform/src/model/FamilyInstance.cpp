/*
 * Gives a family instance its shape, a cube around its position. Regenerate uses only the position
 * and size in the state, so running it again after a state is restored brings the shape back in
 * line.
 */
#include "model/FamilyInstance.h"

#include "rask/StringUtil.h"

namespace rask::host {

OwnerPtr<IGraphicsElementShape> MakeInstanceBoxShape(const Vector3d& position, double size)
{
    // Size 100 at (0, 0, 0) gives corners (-50, -50, -50) and (50, 50, 50).
    const Vector3d half(size / 2.0, size / 2.0, size / 2.0);
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    shape->AddChild(OwnerPtr<IGraphicsNode>(IGraphicsBox::Create(position - half, position + half)));
    return shape;
}

double InstanceSizeOf(const IInstanceType& type)
{
    double size = 0.0;
    return StringUtil::ToDouble(type.GetParameter(L"Size"), size) && size > 0.0 ? size : 100.0;
}

FamilyInstance::FamilyInstance(Document* document, ElementId id, ElementClass elementClass,
                               std::unique_ptr<FamilyInstanceState> state)
    : ElementImpl<IInstance>(document, id, elementClass, std::move(state))
{}

void FamilyInstance::Regenerate()
{
    SetDerivedShape(MakeInstanceBoxShape(Data().position, Data().size));
}

} // namespace rask::host
