#include "ModelTestSupport.h"

#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IDocumentManager.h"
#include "rask/IModelView.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "vem/ILevel.h"

#include <algorithm>

using rask::ElementId;
using rask::Vector3d;

namespace {

struct WorkPlane
{
    ElementId element;
    Vector3d origin;
    Vector3d normal;
};

WorkPlane Read(const rask::IModelView* view)
{
    return {view->GetWorkPlaneId(), view->GetWorkPlaneOrigin(), view->GetWorkPlaneNormal()};
}

bool operator==(const WorkPlane& a, const WorkPlane& b)
{
    return a.element == b.element && a.origin.IsEqual(b.origin, 0.0) && a.normal.IsEqual(b.normal, 0.0);
}

void PrintTo(const WorkPlane& plane, std::ostream* os)
{
    *os << "element " << plane.element.AsInt64() << " at (" << plane.origin.X() << ", " << plane.origin.Y()
        << ", " << plane.origin.Z() << ") normal (" << plane.normal.X() << ", " << plane.normal.Y() << ", "
        << plane.normal.Z() << ")";
}

} // namespace

class ModelViewTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_level = m_scene->AddLevel(L"二层", 3000.0)->GetElementId();
    }
    rask::IModelView* View() const { return m_scene->GetView()->GetModelView(); }
    // The view on the second level, its plane raised and tilted towards +X.
    void SetRaisedWorkPlane() const
    {
        ASSERT_TRUE(View()->SetWorkPlaneId(m_level));
        ASSERT_TRUE(View()->SetWorkPlane(Vector3d(0.0, 0.0, 3000.0), Vector3d(1.0, 0.0, 1.0)));
    }

    ElementId m_level;
};

TEST_F(ModelViewTest, AViewsWorkPlaneIsRolledBackUndoneAndRedone)
{
    const WorkPlane original = Read(View());
    EXPECT_FALSE(View()->SetWorkPlaneId(m_level)) << "outside a transaction";
    EXPECT_EQ(Read(View()), original);
    {
        auto transaction = Begin(L"工作平面");
        SetRaisedWorkPlane();
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(Read(View()), original);
    {
        auto transaction = Begin(L"工作平面");
        SetRaisedWorkPlane();
        ASSERT_TRUE(transaction->Commit());
    }
    const WorkPlane raised = Read(View());
    EXPECT_EQ(raised.element, m_level);
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"工作平面"}));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Read(View()), original);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Read(View()), raised);
}

TEST_F(ModelViewTest, AViewIsNoModelElementAndCannotBeDeleted)
{
    const ElementId viewId = View()->GetElementId();
    const std::vector<rask::IElement*> elements = Doc()->GetAllElements();
    EXPECT_EQ(std::count(elements.begin(), elements.end(), View()), 0);
    EXPECT_EQ(Doc()->GetModelElementCount(), elements.size());
    auto transaction = Begin(L"删除视图");
    EXPECT_FALSE(Doc()->DeleteElement(viewId));
    EXPECT_EQ(Doc()->GetElement(viewId), View());
}

// The camera and the canvas are the screen's, not the model's: no transaction records them.
TEST_F(ModelViewTest, TheCameraIsNotRecorded)
{
    rask::ICamera* camera = m_scene->GetView()->GetCanvas()->GetCamera();
    {
        auto transaction = Begin(L"相机");
        camera->SetScale(2.5);
        camera->SetPosition(Vector3d(100.0, 200.0, 0.0));
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(camera->GetScale(), 2.5);
    EXPECT_TRUE(camera->GetPosition().IsEqual(Vector3d(100.0, 200.0, 0.0)));
    {
        auto transaction = Begin(L"相机");
        camera->SetScale(4.0);
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

TEST_F(ModelViewTest, AViewsWorkPlaneIsSavedAndReadBack)
{
    {
        auto transaction = Begin(L"工作平面");
        SetRaisedWorkPlane();
        ASSERT_TRUE(transaction->Commit());
    }
    const ElementId viewId = View()->GetElementId();
    const WorkPlane raised = Read(View());
    rask::IDocumentManager* manager = rask::IDocumentManager::Get();
    const std::wstring path = TempFile(L"视图.tolv");
    std::wstring error;
    ASSERT_TRUE(manager->SaveDocument(Doc(), path, error)) << rask::StringUtil::ToString(error);
    ASSERT_TRUE(manager->CloseDocument(Doc()));

    rask::IDocument* reopened = manager->OpenDocument(path, error);
    ASSERT_NE(reopened, nullptr) << rask::StringUtil::ToString(error);
    // The view opened on the document is the saved one, with its id and its settings.
    rask::IModelView* view = rask::IUiDocumentViewManager::Get()->GetCurrentUiView()->GetModelView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), reopened);
    EXPECT_EQ(view->GetElementId(), viewId);
    EXPECT_EQ(Read(view), raised);
    EXPECT_EQ(view->GetBasicInformation()->GetName(), L"平面视图");
    // Saved again, the document still has one view.
    ASSERT_TRUE(manager->SaveDocument(reopened, path, error));
    ASSERT_TRUE(manager->CloseDocument(reopened));
    rask::IDocument* again = manager->OpenDocument(path, error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_MODEL_VIEW),
              (std::vector<ElementId>{viewId}));
}
