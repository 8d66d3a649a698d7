#pragma once

#include "HostTest.h"
#include "TestFiles.h"
#include "TestJson.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/StringUtil.h"
#include "tolv/IMepElement.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "vem/ILevel.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace filetest {

using testfiles::FsPath;
using testfiles::ParseJson;
using testfiles::ReadBytes;
using testfiles::Utf8;
using testfiles::WriteBytes;

// Exact, locale-independent text of a number.
inline std::string Number(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << value;
    return out.str();
}

inline std::string Text(const rask::Vector3d& v)
{
    return "(" + Number(v.X()) + " " + Number(v.Y()) + " " + Number(v.Z()) + ")";
}

inline void DescribeNode(const rask::IGraphicsNode& node, std::ostringstream& out)
{
    out << "{" << static_cast<int>(node.GetNodeType()) << (node.IsVisible() ? " shown" : " hidden")
        << (node.GetGraphicsStyleId().IsValid() ? " styled" : "") << " priority " << node.GetRenderPriority()
        << (node.IsSnappable() ? "" : " unsnappable");
    if (const auto* shape = dynamic_cast<const rask::IGraphicsElementShape*>(&node)) {
        out << " layer " << shape->GetRenderLayer();
    }
    if (const auto* group = dynamic_cast<const rask::IGraphicsNodeGroup*>(&node)) {
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            DescribeNode(*group->GetChild(i), out);
        }
    } else if (const auto* line = dynamic_cast<const rask::IGraphicsLine*>(&node)) {
        out << " " << Text(line->GetStartPoint()) << Text(line->GetEndPoint());
    } else if (const auto* box = dynamic_cast<const rask::IGraphicsBox*>(&node)) {
        out << " " << Text(box->GetMinPoint()) << Text(box->GetMaxPoint());
    }
    out << "}";
}

// Everything a user of the host's interfaces can see of the model elements, one line per element in id
// order: two documents with the same text hold the same model.
inline std::string Describe(rask::IDocument* document)
{
    std::ostringstream out;
    for (rask::IElement* element : document->GetAllElements()) {
        const rask::IElementBasicInformation* info = element->GetBasicInformation();
        out << element->GetElementId().AsInt64() << " " << Utf8(info->GetCategoryUid().GetGuidString()) << " "
            << Utf8(info->GetName()) << " type " << info->GetTypeId().AsInt64()
            << (element->GetStatus()->IsVisible() ? " shown" : " hidden");
        if (auto* generic = rask::IGenericElement::Cast(element)) {
            for (const auto& [key, value] : generic->GetParameters()) {
                out << " " << Utf8(key) << "=" << Utf8(value);
            }
        }
        if (const vem::ILevel* level = vem::ILevel::Cast(element)) {
            out << " elevation " << Number(level->GetElevation());
        }
        if (const rask::IFamily* family = rask::IFamily::Cast(element)) {
            out << " instances " << Utf8(family->GetInstanceCategory().GetGuidString()) << " types";
            for (const rask::IInstanceType* type : family->GetInstanceTypes()) {
                out << " " << type->GetElementId().AsInt64();
            }
            for (const rask::FamilyConnectorDefinition& connector : family->GetConnectorDefinitions()) {
                out << " connector " << Text(connector.offset) << Text(connector.direction);
            }
        }
        if (const rask::IInstanceType* type = rask::IInstanceType::Cast(element)) {
            out << " family " << type->GetFamilyId().AsInt64();
            for (const auto& [key, value] : type->GetParameters()) {
                out << " " << Utf8(key) << "=" << Utf8(value);
            }
        }
        if (tolv::IPipe* pipe = tolv::IPipe::Cast(element)) {
            out << " pipe " << Text(pipe->GetStartPoint()) << Text(pipe->GetEndPoint()) << " d "
                << Number(pipe->GetDiameter()) << " level " << pipe->GetLevelId().AsInt64();
        }
        if (tolv::IMepInstance* instance = tolv::IMepInstance::Cast(element)) {
            out << (tolv::IPipeFitting::Cast(element) ? " fitting" : " device") << " type "
                << instance->GetInstanceTypeId().AsInt64() << " family " << instance->GetFamilyId().AsInt64()
                << " level " << instance->GetLevelId().AsInt64() << " offset "
                << Number(instance->GetLevelOffset()) << " at " << Text(instance->GetPosition());
        }
        if (tolv::IMepElement* mep = tolv::IMepElement::Cast(element)) {
            const tolv::IConnectorManager* connectors = mep->GetConnectorManager();
            for (int i = 0; i < connectors->GetConnectorCount(); ++i) {
                const tolv::IConnector* connector = connectors->GetConnector(i);
                out << " c" << i << Text(connector->GetPosition()) << Text(connector->GetDirection());
                if (connector->IsConnected()) {
                    out << "->" << connector->GetConnectedElementId().AsInt64() << "."
                        << connector->GetConnectedConnectorIndex();
                }
            }
        }
        if (const rask::IGraphicsElementShape* shape =
                element->GetElementModelShape()->GetGraphicsElementShape()) {
            out << " shape ";
            DescribeNode(*shape, out);
        }
        out << "\n";
    }
    return out.str();
}

} // namespace filetest
