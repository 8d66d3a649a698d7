// A test-only add-in for tolvhost: a static text validator whose state is the number of model elements
// of the current document, a command that makes a validation point from module code, and one whose slot
// throws.
#include "TextValidator.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IGenericElement.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/JournalUtils.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

std::wstring ElementCount()
{
    rask::IDocument* document = CurrentDocument();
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

// journalTestThrowingSlot: a slot run from the event loop adds an element in a transaction it leaves
// open, then throws.
class ThrowingSlotCommand final : public rask::CommandBase
{
public:
    ThrowingSlotCommand() : rask::CommandBase(L"journalTestThrowingSlot") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            static rask::OwnerPtr<rask::IUserTransaction> s_leftOpen;
            s_leftOpen = rask::IUserTransaction::Create(CurrentDocument(), L"槽中");
            rask::IGenericElement::Create(CurrentDocument(), L"槽中元素",
                                          rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
            throw std::runtime_error("槽坏了");
        });
        return nullptr;
    }
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void InitializeAddin()
{
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin", rask::MakeOwner<CaptureCommand>());
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin",
                                                  rask::MakeOwner<ThrowingSlotCommand>());
}

__attribute__((visibility("default"))) void UnInitializeAddin() {}
}
