/*
 * Resets the graphics style of a node tree and turns an element shape into a plain group. Both
 * work through the node interfaces and treat a null argument as nothing to do.
 */
#include "rask/GraphicsNodeUtils.h"

#include "model/GraphicsNodes.h"
#include "rask/IGraphicsNode.h"
#include "vem/GraphicsNodeUtils.h"

namespace rask {

void GraphicsNodeUtils::CleanGraphicsNodeStyleAndMaterial(IDocument*, IGraphicsNode* node)
{
    if (!node) {
        return;
    }
    node->SetGraphicsStyleId(ElementId::InvalidID);
    if (auto* group = dynamic_cast<IGraphicsNodeGroup*>(node)) {
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            // Null will do for the document, since the parameter is not used.
            CleanGraphicsNodeStyleAndMaterial(nullptr, group->GetChildFw(i));
        }
    }
}

} // namespace rask

namespace vem {

rask::OwnerPtr<rask::IGraphicsNodeGroup>
GraphicsNodeUtils::TransferGRepToGGroup(rask::OwnerPtr<rask::IGraphicsElementShape> shape)
{
    if (!shape) {
        return rask::OwnerPtr<rask::IGraphicsNodeGroup>();
    }
    rask::OwnerPtr<rask::IGraphicsNodeGroup> group = rask::IGraphicsNodeGroup::Create();
    for (int i = 0; i < shape->GetChildrenCount(); ++i) {
        // The shape is only read, so the group gets copies of its children.
        group->AddChild(shape->GetChild(i)->Clone());
    }
    // The children bring only their own attributes; those of the shape itself are copied here.
    rask::host::CopyNodeAttributes(*shape, *group);
    return group;
}

} // namespace vem
