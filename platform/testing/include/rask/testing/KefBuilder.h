#pragma once

#include "rask/IFamily.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"
#include "rask/testing/TestingExport.h"
#include "tolv/FittingPartType.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rask::testing {

// Writes a component file (*.kef) in the host's document format:
//   KefBuilder(L"水泵A").Category(C::BICU_PLUMBING_PUMP).Type(L"DN50", {{L"DN", L"50"}}).FamilyId(9001)
//       .Version(3).Write(folder + L"水泵A.kef");
// Defaults: the two connectors of SceneBuilder::DefaultConnectors, one family type per instance type
// (its identity made from the family and type names) unless family types are given, a configuration with
// a family id made from the name and version 1.
class RASK_TESTING_EXPORT KefBuilder
{
public:
    explicit KefBuilder(const std::wstring& familyName = std::wstring());

    KefBuilder& Name(const std::wstring& familyName);
    KefBuilder& Category(const UniIdentity& category);
    KefBuilder& Type(const std::wstring& name, const std::map<std::wstring, std::wstring>& parameters = {});
    KefBuilder& FamilyType(const std::wstring& name, const UniIdentity& uid);
    KefBuilder& FamilyId(std::int64_t familyId);
    KefBuilder& Version(int version);
    // No configuration element in the file.
    KefBuilder& NoConfig();
    KefBuilder& Connectors(const std::vector<FamilyConnectorDefinition>& connectors);
    KefBuilder& Connector(const Vector3d& offset, const Vector3d& direction);
    KefBuilder& CategoryElement(const UniIdentity& definedCategory, const std::wstring& name);
    // The family's fitting part type (none written while Undefined).
    KefBuilder& PartType(tolv::FittingPartType partType);
    // Fields this host does not know, as JSON text: at the top of the file, or in the family's record.
    KefBuilder& ExtraField(const std::string& key, const std::string& json);
    KefBuilder& ExtraFamilyField(const std::string& key, const std::string& json);
    // Embeds symbolFile's whole document as the family's 2D symbol of the view, named like its family, the
    // way the 2D/3D merge does; a view given again replaces its symbol.
    KefBuilder& Symbol2D(Family2DView view, const KefBuilder& symbolFile);

    const std::wstring& GetName() const { return m_name; }
    const UniIdentity& GetCategory() const { return m_category; }
    std::vector<FamilyTypeRecord> GetFamilyTypes() const;
    std::int64_t GetFamilyId() const;
    // The file's bytes (UTF-8 JSON).
    std::string Text() const;
    // Creates the file's folder when it is missing; false when the file cannot be written.
    bool Write(const std::wstring& path) const;

    // The identity KefBuilder gives a family type by default.
    static UniIdentity MakeUid(const std::wstring& familyName, const std::wstring& typeName);

private:
    std::wstring m_name;
    UniIdentity m_category;
    std::vector<std::pair<std::wstring, std::map<std::wstring, std::wstring>>> m_types;
    std::vector<FamilyTypeRecord> m_familyTypes;
    bool m_hasFamilyId = false;
    std::int64_t m_familyId = 0;
    int m_version = 1;
    bool m_config = true;
    std::vector<FamilyConnectorDefinition> m_connectors;
    std::vector<std::pair<UniIdentity, std::wstring>> m_categoryElements;
    tolv::FittingPartType m_partType = tolv::FittingPartType::Undefined;
    std::vector<std::pair<std::string, std::string>> m_extraFields;
    std::vector<std::pair<std::string, std::string>> m_extraFamilyFields;
    // By view: the 2D family's name and its file's text.
    std::map<Family2DView, std::pair<std::wstring, std::string>> m_symbols2D;
};

} // namespace rask::testing
