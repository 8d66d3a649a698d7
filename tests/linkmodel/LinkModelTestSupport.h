#pragma once

#include "HostTest.h"
#include "rask/CommandParameters.h"
#include "rask/ElementId.h"
#include "rask/IGraphicsNode.h"
#include "rask/Vector3d.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace rask {
class IDocument;
class IElement;
class ILinkDocumentElement;
class ILinkDocumentType;
} // namespace rask

namespace linkmodel {

constexpr const wchar_t* kLinkModelCmd = L"VemLinkModel";
constexpr const wchar_t* kCreateLinkElementCmd = L"VemCreateLinkDocumentElement";
constexpr const wchar_t* kReloadCmd = L"VemReloadLinkModel";
constexpr const wchar_t* kLinkStep = L"链接sorvane模型文件";
constexpr const wchar_t* kCreateLinkElementStep = L"创建链接对象";
constexpr const wchar_t* kLinkedNotification = L"链接成功！";
const QString kDialogName = QStringLiteral("LinkModelDlg");

// Loads and initialises the add-in, once per process; empty or the error.
const std::wstring& PrepareProcessOnce();

std::string Utf8(const std::wstring& text);

// A saved project file holding one box element from minPoint to maxPoint; the document is closed again, so
// the file is not open as a main document.
void WriteModelFile(const std::wstring& path, const rask::Vector3d& minPoint, const rask::Vector3d& maxPoint);
// A component family file: a saved document whose kind is a family.
void WriteFamilyFile(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);

std::vector<rask::ILinkDocumentType*> LinkTypes(rask::IDocument* document);
std::vector<rask::ILinkDocumentElement*> LinkElements(rask::IDocument* document);
// Inside its own committed transaction.
bool UnloadLinkType(rask::ILinkDocumentType* linkType);

// The texts of the module's own debug warnings, without the host's.
std::vector<std::wstring> ModuleWarnings(const rask::testing::DebugWarningRecorder& warnings);
// Two steps of plain elements, the second undone: both stacks hold one step.
void PrepareUndoAndRedoSteps(rask::IDocument* document);

void ExpectNearXY(const rask::Vector3d& actual, const rask::Vector3d& expected, double tolerance);

// Dialog steps, run on the placement dialog while its exec() runs.
using DialogStep = std::function<void(QWidget* dialog)>;
// Picks a row of the placement list with the keyboard, then presses OK.
DialogStep ChooseRowAndOk(int row);
DialogStep PressOk();
DialogStep PressCancel();
DialogStep CloseByTitleBar();

// A host document with an optional box element, and the scripted responses around the commands.
class LinkModelTest : public HostTest
{
protected:
    void SetUp() override;

    void BuildHost(bool withBox = true);
    rask::IDocument* Doc() const { return m_host->GetDocument(); }
    bool Run(const wchar_t* commandId, const rask::CommandParameters& parameters = {});
    // Runs VemLinkModel on the file; the placement dialog, when shown, gets the step (none: it must not be
    // shown). A box whose text contains boxText, when given, is answered OK. The number of dialog steps run
    // is returned.
    int RunLinkModel(const std::wstring& path, const DialogStep& step, const wchar_t* boxText = nullptr);
    // Runs a command while a placement dialog, if one appears, gets the step; the steps run are returned.
    int RunWithDialog(const wchar_t* commandId, const rask::CommandParameters& parameters,
                      const DialogStep& step);
    rask::CommandParameters CreateParameters(const rask::ElementId& linkTypeId, int placementType) const;

    // The source model: a box away from the origin.
    static constexpr rask::Vector3d kSourceMin{1000, 2000, 0};
    static constexpr rask::Vector3d kSourceMax{3000, 4000, 500};
    // The host's own model: a box on the other side of the origin.
    static constexpr rask::Vector3d kHostMin{-5000, -6000, 0};
    static constexpr rask::Vector3d kHostMax{-3000, -2000, 1000};

    std::wstring m_sourcePath;
    std::unique_ptr<rask::testing::SceneBuilder> m_host;
    // The host's box element; null when built without it.
    rask::IElement* m_hostBox = nullptr;
};

} // namespace linkmodel
