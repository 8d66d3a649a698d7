#pragma once

#include "HostTest.h"
#include "rask/IDocument.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/SceneBuilder.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace familytest {

inline std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(Utf8(path)).parent_path());
    std::ofstream out(std::filesystem::path(Utf8(path)), std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(Utf8(path)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Json::Value ParseJson(const std::string& bytes)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) << errors;
    return root;
}

// A host test with a scene: one document with the level "楼层 1".
class FamilyTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene.emplace();
        m_scene->AddLevel(L"楼层 1", 0.0);
    }
    void TearDown() override
    {
        m_scene.reset();
        HostTest::TearDown();
    }
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    rask::OwnerPtr<rask::IUserTransaction> Start(const std::wstring& name = L"载入族")
    {
        return rask::IUserTransaction::Create(Doc(), name, true);
    }

    std::optional<rask::testing::SceneBuilder> m_scene;
};

} // namespace familytest
