// A test-only add-in for tolvhost: a static text validator whose state is the number of model elements
// of the current document, and a command that makes a validation point from module code.
#include "TextValidator.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/JournalUtils.h"
#include "rask/OwnerPtr.h"

#include <memory>

namespace {

std::wstring ElementCount()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    rask::IDocument* document = uiDocument ? uiDocument->GetDbDocument() : nullptr;
    return document ? std::to_wstring(document->GetModelElementCount()) : L"no document";
}

// Unregisters during the add-in's static destruction, after tolvhost's main has returned.
const std::unique_ptr<journaltest::TextValidator> s_validator =
    std::make_unique<journaltest::TextValidator>(L"文本验证器", ElementCount);

// journalTestCapture Input=TEXT: a validation point of the text validator.
class CaptureCommand final : public rask::CommandBase
{
public:
    CaptureCommand() : rask::CommandBase(L"journalTestCapture") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        const auto input = parameters.find(L"Input");
        rask::JournalUtils::LogOrCompareCustomValidator(
            L"文本验证器", input == parameters.end() ? std::wstring() : input->second.AsWString());
        return nullptr;
    }
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void InitializeAddin()
{
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin", rask::MakeOwner<CaptureCommand>());
}

__attribute__((visibility("default"))) void UnInitializeAddin() {}
}
