/*
 * Gives family tests a scene with one document and one level on top of the host, plus short ways
 * to reach the document and open a transaction on it.
 */
#pragma once

#include "HostTest.h"
#include "TestFiles.h"
#include "TestJson.h"
#include "rask/IDocument.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/SceneBuilder.h"

#include <memory>
#include <optional>
#include <string>

namespace familytest {

using testfiles::ParseJson;
using testfiles::ReadBytes;
using testfiles::Utf8;
using testfiles::WriteBytes;

// A host test with a scene: one document with the level "楼层 1".
class FamilyTest : public HostTest
{
protected:
    void SetUp() override
    {
        // The host is set up before the scene and, in TearDown, outlives it.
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

    // Optional so that SetUp and TearDown, not the constructor and destructor, decide its
    // lifetime.
    std::optional<rask::testing::SceneBuilder> m_scene;
};

} // namespace familytest
