/*
 * Builds the files and documents the link tests work on and drives the commands' dialogs. Models
 * are written by building a scene, saving it and closing it again, so a test sees them only as
 * files on disk. The fixture loads the add-in once per process, writes a source model for each
 * test, and makes the host document when BuildHost is called. Runs queue their answers and
 * register their dialog step first, because the command consumes them before it returns.
 */
#include "LinkModelTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FilePath.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace linkmodel {

namespace {

using rask::BuiltInCategoryUniIdentities;

std::filesystem::path FsPath(const std::wstring& path)
{
    return rask::FilePath::ToFsPath(path);
}

// The folder is created before saving. Afterwards the document is closed, so the caller must not
// use its pointer again.
void SaveAndClose(rask::IDocument* document, const std::wstring& path)
{
    std::filesystem::create_directories(FsPath(path).parent_path());
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(document, path, error)) << Utf8(error);
    ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(document));
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QWidget* Part(QWidget* dialog, const char* objectName)
{
    return dialog->findChild<QWidget*>(QString::fromLatin1(objectName));
}

} // namespace

// The static is initialised by the first call, and later calls return the stored result without
// loading again. After a failed load each test therefore reports the same error.
const std::wstring& PrepareProcessOnce()
{
    // The empty wide literal turns the adjacent path macro into a wide string.
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

void WriteModelFile(const std::wstring& path, const rask::Vector3d& minPoint, const rask::Vector3d& maxPoint)
{
    rask::testing::SceneBuilder source(L"链接源");
    source.AddBoxElement(L"盒子", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, minPoint, maxPoint);
    SaveAndClose(source.GetDocument(), path);
}

// Writes a project file, swaps the kind in its text and saves the result under the given path. The
// project stays beside it: "elbow.vem" leaves "elbow.vem.project".
void WriteFamilyFile(const std::wstring& path)
{
    const std::wstring projectPath = path + L".project";
    WriteModelFile(projectPath, {0, 0, 0}, {100, 100, 100});
    std::string bytes = ReadBytes(projectPath);
    const std::string project = "\"kind\": \"project\"";
    const std::size_t at = bytes.find(project);
    // The swap relies on the exact spelling in the saved file; if that changes, the message shows
    // the beginning of the file.
    ASSERT_NE(at, std::string::npos) << bytes.substr(0, 200);
    bytes.replace(at, project.size(), "\"kind\": \"family\"");
    WriteBytes(path, bytes);
    // Starts as the wrong kind, so a reader that leaves it untouched fails the check below.
    rask::DocumentKind kind = rask::DocumentKind::Project;
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::ReadDocumentKind(path, kind, error)) << Utf8(error);
    ASSERT_EQ(kind, rask::DocumentKind::Family);
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::filesystem::create_directories(FsPath(path).parent_path());
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
}

// Pointers to elements of the document, not copies; they must not be used once the document is
// closed. Elements that Cast refuses are left out.
std::vector<rask::ILinkDocumentType*> LinkTypes(rask::IDocument* document)
{
    std::vector<rask::ILinkDocumentType*> types;
    for (rask::IElement* element :
         document->GetElementsByCategory(BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)) {
        if (rask::ILinkDocumentType* type = rask::ILinkDocumentType::Cast(element)) {
            types.push_back(type);
        }
    }
    return types;
}

std::vector<rask::ILinkDocumentElement*> LinkElements(rask::IDocument* document)
{
    std::vector<rask::ILinkDocumentElement*> links;
    for (rask::IElement* element :
         document->GetElementsByCategory(BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_ELEMENT)) {
        if (rask::ILinkDocumentElement* link = rask::ILinkDocumentElement::Cast(element)) {
            links.push_back(link);
        }
    }
    return links;
}

// If Unload fails, Commit is not reached and the transaction ends uncommitted with the scope.
bool UnloadLinkType(rask::ILinkDocumentType* linkType)
{
    rask::OwnerPtr<rask::IUserTransaction> transaction =
        rask::IUserTransaction::Create(linkType->GetDocument(), L"卸载");
    std::wstring error;
    return linkType->Unload(error) && transaction->Commit();
}

// Keeps the messages whose author is "vem", so warnings from the host itself do not disturb a
// comparison.
std::vector<std::wstring> ModuleWarnings(const rask::testing::DebugWarningRecorder& warnings)
{
    std::vector<std::wstring> texts;
    for (const rask::DebugMessageMgr::Message& message : warnings.Messages()) {
        if (message.author == L"vem") {
            texts.push_back(message.text);
        }
    }
    return texts;
}

// Commits two steps and undoes the second, leaving one step to undo and one to redo. The undo
// history must be empty beforehand, or the count of 1 fails.
void PrepareUndoAndRedoSteps(rask::IDocument* document)
{
    for (const wchar_t* name : {L"保留的", L"撤销的"}) {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, name);
        ASSERT_NE(
            rask::IGenericElement::Create(document, name, BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL),
            nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(document->Undo());
    ASSERT_EQ(document->GetUndoStepNames().size(), 1u);
    ASSERT_EQ(document->GetRedoStepNames().size(), 1u);
}

// Z is not compared.
void ExpectNearXY(const rask::Vector3d& actual, const rask::Vector3d& expected, double tolerance)
{
    EXPECT_NEAR(actual.X(), expected.X(), tolerance);
    EXPECT_NEAR(actual.Y(), expected.Y(), tolerance);
}

// Home goes to row 0 whatever was selected, then Down is pressed once per row: 3 means Home and
// three times Down. The row is captured by value because the step runs after this function has
// returned.
DialogStep ChooseRowAndOk(int row)
{
    return [row](QWidget* dialog) {
        QWidget* combo = Part(dialog, "comboBox");
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < row; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        QTest::mouseClick(Part(dialog, "okButton"), Qt::LeftButton);
    };
}

// Leaves the combo alone, so the dialog's default row is accepted.
DialogStep PressOk()
{
    return [](QWidget* dialog) { QTest::mouseClick(Part(dialog, "okButton"), Qt::LeftButton); };
}

DialogStep PressCancel()
{
    return [](QWidget* dialog) { QTest::mouseClick(Part(dialog, "cancelButton"), Qt::LeftButton); };
}

DialogStep CloseByTitleBar()
{
    return [](QWidget* dialog) {
        QWidget* titleBar = Part(dialog, "dron_title");
        QTest::mouseClick(titleBar->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    };
}

void LinkModelTest::SetUp()
{
    HostTest::SetUp();
    // The second call only reads the stored error for the message.
    ASSERT_EQ(PrepareProcessOnce(), L"") << Utf8(PrepareProcessOnce());
    m_sourcePath = TempFile(L"models/source.vem");
    WriteModelFile(m_sourcePath, kSourceMin, kSourceMax);
}

// Replaces the previous host. Without the box m_hostBox is null, so tests that use it need
// withBox.
void LinkModelTest::BuildHost(bool withBox)
{
    m_host = std::make_unique<rask::testing::SceneBuilder>(L"主项目");
    m_hostBox = nullptr;
    if (withBox) {
        m_hostBox = m_host->AddBoxElement(L"主体", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, kHostMin,
                                          kHostMax);
    }
    // Building the scene must not count: the undo steps a test sees later come from its own
    // actions.
    m_host->ClearUndoHistory();
}

bool LinkModelTest::Run(const wchar_t* commandId, const rask::CommandParameters& parameters)
{
    return rask::ICommandManager::Get()->RunCommandWithParameters(commandId, parameters);
}

// Returns how many times the dialog was shown and answered, so 0 means that the command never got
// that far.
int LinkModelTest::RunWithDialog(const wchar_t* commandId, const rask::CommandParameters& parameters,
                                 const DialogStep& step)
{
    rask::testing::ModalDialogDriver driver;
    // Without a step of its own, an unexpected dialog is rejected at once, so that the test goes on.
    driver.WhenShown(kDialogName, step ? step : PressCancel());
    EXPECT_TRUE(Run(commandId, parameters));
    // Without a step the dialog may rightly stay away, so its absence is no failure.
    if (step) {
        EXPECT_TRUE(driver.Succeeded()) << Utf8(driver.GetFailure());
    }
    return driver.GetStepCount();
}

// Both answers are queued before the run, since the command asks for them while it is running. A
// null boxText queues none.
int LinkModelTest::RunLinkModel(const std::wstring& path, const DialogStep& step, const wchar_t* boxText)
{
    m_responder->AnswerOpenFile(path);
    if (boxText) {
        m_responder->AnswerMessageBox(1, boxText);
    }
    return RunWithDialog(kLinkModelCmd, {}, step);
}

rask::CommandParameters LinkModelTest::CreateParameters(const rask::ElementId& linkTypeId,
                                                        int placementType) const
{
    return {{L"LinkDocumentTypeId", rask::CommandParameterValue(linkTypeId.AsInt64())},
            {L"LinkModePlacementType", rask::CommandParameterValue(placementType)}};
}

} // namespace linkmodel
