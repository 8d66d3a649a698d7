#include "HostTest.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElementFilter.h"
#include "rask/IGenericElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"
#include "rask/MoveUtils.h"
#include "rask/StringUtil.h"
#include "rask/testing/SceneBuilder.h"

#include <fstream>
#include <memory>

using rask::ElementId;
using rask::ILinkDocumentElement;
using rask::ILinkDocumentType;
using rask::Vector3d;

namespace {

const rask::UniIdentity& Generic()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    std::ofstream out(rask::StringUtil::ToString(path), std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

// A host document and, on disk, a model with two boxes to link.
class LinkDocumentTypeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_modelPath = TempFile(L"链接模型.vem");
        {
            rask::testing::SceneBuilder model(L"被链接");
            model.AddBoxElement(L"甲", Generic(), {0, 0, 0}, {1000, 1000, 1000});
            model.AddBoxElement(L"乙", Generic(), {3000, 0, 0}, {4000, 2000, 500});
            std::wstring error;
            ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(model.GetDocument(), m_modelPath, error))
                << rask::StringUtil::ToString(error);
            rask::IDocumentManager::Get()->CloseDocument(model.GetDocument());
        }
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"主项目");
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // Creates a link type for path and loads it in one transaction, committed only when loaded.
    int LinkAndLoad(const std::wstring& path, ElementId* linkId = nullptr)
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"链接");
        ILinkDocumentType* link = ILinkDocumentType::Create(Doc(), path, -1, L"", true);
        if (!link) {
            return -1;
        }
        const int status = link->Load();
        if (status == ILinkDocumentType::Loaded) {
            if (linkId) {
                *linkId = link->GetElementId();
            }
            transaction->Commit();
        }
        return status;
    }

    std::size_t LinkTypeCount() const
    {
        return Doc()
            ->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)
            .size();
    }

    std::wstring m_modelPath;
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};

TEST_F(LinkDocumentTypeTest, LoadStatusesComeFromTheFilesOnDisk)
{
    const std::wstring corrupt = TempFile(L"坏.vem");
    WriteText(corrupt, "{\"format\": \"tolv-document\", \"version\": 1, \"elements\": [");
    const std::wstring family = TempFile(L"族.kef");
    WriteText(family,
              "{\"format\":\"tolv-document\",\"version\":1,\"kind\":\"family\",\"name\":\"阀\",\"nextId\":1,"
              "\"elements\":[]}");
    // A model that itself links the good model.
    const std::wstring nested = TempFile(L"嵌套.vem");
    {
        rask::testing::SceneBuilder other(L"嵌套");
        auto transaction = rask::IUserTransaction::Create(other.GetDocument(), L"链接");
        ILinkDocumentType::Create(other.GetDocument(), m_modelPath, -1, L"", true)->Load();
        transaction->Commit();
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(other.GetDocument(), nested, error))
            << rask::StringUtil::ToString(error);
        rask::IDocumentManager::Get()->CloseDocument(other.GetDocument());
    }
    // The host document's own file.
    const std::wstring own = TempFile(L"主项目.vem");
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), own, error));

    const struct
    {
        std::wstring path;
        int status;
    } cases[] = {
        {TempFile(L"不存在.vem"), ILinkDocumentType::FileMissing},
        {TempFile(L""), ILinkDocumentType::FileMissing},
        {corrupt, ILinkDocumentType::FileUnreadable},
        {own, ILinkDocumentType::OpenAsMainDocument},
        {nested, ILinkDocumentType::FileHasLinks},
        {family, ILinkDocumentType::FamilyFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.path));
        EXPECT_EQ(LinkAndLoad(c.path), c.status);
        EXPECT_EQ(LinkTypeCount(), 0u) << "the transaction went with the failed load";
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    }

    ElementId first;
    ASSERT_EQ(LinkAndLoad(m_modelPath, &first), ILinkDocumentType::Loaded);
    // Another spelling of the same file is linked already.
    EXPECT_EQ(LinkAndLoad(TempFile(L"./链接模型.vem")), ILinkDocumentType::AlreadyLinked);
    EXPECT_EQ(LinkTypeCount(), 1u);
}

TEST_F(LinkDocumentTypeTest, AFileOpenAsAnotherMainDocumentIsNotLinked)
{
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->OpenDocument(m_modelPath, error));
    auto transaction = rask::IUserTransaction::Create(Doc(), L"链接");
    ILinkDocumentType* link = ILinkDocumentType::Create(Doc(), m_modelPath, -1, L"", true);
    EXPECT_EQ(link->Load(), ILinkDocumentType::OpenAsMainDocument);
}

TEST_F(LinkDocumentTypeTest, LoadUnloadAndDeletionAreUndoneExactly)
{
    ElementId linkId;
    ASSERT_EQ(LinkAndLoad(m_modelPath, &linkId), ILinkDocumentType::Loaded);
    auto* link = ILinkDocumentType::Cast(Doc()->GetElement(linkId));
    EXPECT_FALSE(link->GetLoadStamp().empty());
    EXPECT_EQ(link->GetLoadStamp(), link->ReadFileStamp());
    ASSERT_EQ(link->GetLinkedDocument()->GetAllElements().size(), 2u);
    EXPECT_FALSE(rask::IUserTransaction::Create(link->GetLinkedDocument(), L"改链接内容"))
        << "the linked content is read-only";

    ElementId placedId;
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        placedId = ILinkDocumentElement::Create(Doc(), linkId)->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }
    auto* placed = ILinkDocumentElement::Cast(Doc()->GetElement(placedId));
    EXPECT_TRUE(placed->GetBox().GetMaxPoint().IsEqual({4000, 2000, 1000}));
    EXPECT_EQ(placed->GetBasicInformation()->GetType(), link);

    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"卸载");
        std::wstring error;
        ASSERT_TRUE(link->Unload(error));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_FALSE(link->IsLoaded());
    EXPECT_TRUE(placed->GetBox().IsEmpty()) << "an unloaded link shows nothing";
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(link->IsLoaded());
    EXPECT_FALSE(placed->GetBox().IsEmpty());

    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(linkId));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(Doc()->GetElement(placedId), nullptr) << "the link's elements go with it";
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Doc()->GetElement(placedId), placed);
    EXPECT_EQ(Doc()->GetElement(linkId), link);
    EXPECT_FALSE(placed->GetBox().IsEmpty());
}

TEST_F(LinkDocumentTypeTest, MovedLinkElementsCarryTheirContent)
{
    ElementId linkId;
    ASSERT_EQ(LinkAndLoad(m_modelPath, &linkId), ILinkDocumentType::Loaded);
    auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
    ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
    ASSERT_TRUE(rask::MoveUtils::MoveElement(placed, {500, -200, 0}, nullptr));
    EXPECT_TRUE(placed->GetBox().GetMinPoint().IsEqual({500, -200, 0}));
    EXPECT_TRUE(placed->GetBox().GetMaxPoint().IsEqual({4500, 1800, 1000}));
    ASSERT_TRUE(transaction->Rollback());
    EXPECT_TRUE(Doc()
                    ->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_ELEMENT)
                    .empty());
}

TEST_F(LinkDocumentTypeTest, TheElementFilterCountsOnlyTheDocumentsOwnShapedElements)
{
    ElementId linkId;
    ASSERT_EQ(LinkAndLoad(m_modelPath, &linkId), ILinkDocumentType::Loaded);
    rask::IGenericElement* boxed = m_scene->AddBoxElement(L"墙", Generic(), {0, 0, 0}, {10, 10, 10});
    rask::IGenericElement* bare = m_scene->AddElement(L"无形", Generic());
    auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
    ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
    rask::ILinkElementProxy* proxy =
        rask::ILinkElementProxy::Create(Doc(), placed->GetElementId(), ElementId(1));
    rask::IGenericElement* temporary =
        rask::IGenericElement::Create(Doc(), L"临时", Generic(), rask::ElementCreationOptions::Transient);
    ASSERT_TRUE(proxy && temporary);
    EXPECT_EQ(proxy->GetOwnerElement(), placed);

    const rask::IElementFilter* filter = rask::IDocumentManager::Get()->GetElementFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->IsElementIncluded(boxed));
    EXPECT_FALSE(filter->IsElementIncluded(bare));
    EXPECT_FALSE(filter->IsElementIncluded(Doc()->GetElement(linkId)));
    EXPECT_FALSE(filter->IsElementIncluded(placed));
    EXPECT_FALSE(filter->IsElementIncluded(proxy));
    EXPECT_FALSE(filter->IsElementIncluded(temporary));
}

TEST_F(LinkDocumentTypeTest, LinksSurviveSaveAndOpenAndAreLoadedAgainOnRequest)
{
    ElementId linkId;
    ASSERT_EQ(LinkAndLoad(m_modelPath, &linkId), ILinkDocumentType::Loaded);
    ElementId placedId;
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
        rask::MoveUtils::MoveElement(placed, {100, 0, 0}, nullptr);
        placedId = placed->GetElementId();
        transaction->Commit();
    }
    const std::wstring saved = TempFile(L"带链接.vem");
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), saved, error))
        << rask::StringUtil::ToString(error);
    rask::IDocumentManager::Get()->CloseDocument(Doc());
    m_scene.reset();

    rask::IDocument* reopened = rask::IDocumentManager::Get()->OpenDocument(saved, error);
    ASSERT_NE(reopened, nullptr) << rask::StringUtil::ToString(error);
    auto* link = ILinkDocumentType::Cast(reopened->GetElement(linkId));
    auto* placed = ILinkDocumentElement::Cast(reopened->GetElement(placedId));
    ASSERT_TRUE(link && placed);
    std::wstring path;
    ASSERT_TRUE(link->GetFilePath(path));
    EXPECT_EQ(path, m_modelPath);
    EXPECT_EQ(placed->GetLinkDocumentTypeId(), linkId);
    auto transaction = rask::IUserTransaction::Create(reopened, L"重新加载");
    if (!link->IsLoaded()) {
        ASSERT_EQ(link->Load(), ILinkDocumentType::Loaded);
    }
    EXPECT_TRUE(placed->GetBox().GetMinPoint().IsEqual({100, 0, 0}));
}
