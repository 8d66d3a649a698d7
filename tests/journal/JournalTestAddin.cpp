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
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"
#include "rask/FilePath.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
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

// journalTestOpenFile: asks for a file with the host's open dialog; posts "opened NAME" or "cancelled".
class OpenFileCommand final : public rask::CommandBase
{
public:
    OpenFileCommand() : rask::CommandBase(L"journalTestOpenFile") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        const std::wstring path = rask::UiCommonDialog::ShowOpenFileDialog(L"打开", L"", L"");
        rask::NotificationUtils::PostNotification(
            rask::NotificationType::Information,
            path.empty()
                ? std::wstring(L"cancelled")
                : L"opened " + rask::FilePath::FromFsPath(rask::FilePath::ToFsPath(path).filename()));
        return nullptr;
    }
};

// journalTestThrowingQuestion: asking whether it is enabled throws.
class ThrowingQuestionCommand final : public rask::CommandBase
{
public:
    ThrowingQuestionCommand() : rask::CommandBase(L"journalTestThrowingQuestion") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return nullptr; }
    bool IsEnabled() const override { throw std::runtime_error("问启用坏了"); }
};

// journalTestThrowingWidgets: a modeless window "journalTestWindow" whose button "throwButton" and spin
// box "throwSpin" run slots that add an element in a transaction they leave open, then throw.
class ThrowingWidgetsCommand final : public rask::CommandBase
{
public:
    ThrowingWidgetsCommand() : rask::CommandBase(L"journalTestThrowingWidgets") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Kept with the command, which the host keeps for the whole process.
        m_window = std::make_unique<QDialog>();
        m_window->setObjectName(QStringLiteral("journalTestWindow"));
        auto* button = new QPushButton(QStringLiteral("坏"), m_window.get());
        button->setObjectName(QStringLiteral("throwButton"));
        auto* spin = new QSpinBox(m_window.get());
        spin->setObjectName(QStringLiteral("throwSpin"));
        spin->move(0, 40);
        QObject::connect(button, &QPushButton::clicked, [] { AddAndThrow("按钮坏了"); });
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged),
                         [](int) { AddAndThrow("数值坏了"); });
        m_window->show();
        return nullptr;
    }

private:
    static void AddAndThrow(const char* what)
    {
        static rask::OwnerPtr<rask::IUserTransaction> s_leftOpen;
        s_leftOpen = rask::IUserTransaction::Create(CurrentDocument(), L"控件中");
        rask::IGenericElement::Create(CurrentDocument(), L"控件中元素",
                                      rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        throw std::runtime_error(what);
    }

    std::unique_ptr<QDialog> m_window;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void InitializeAddin()
{
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin", rask::MakeOwner<CaptureCommand>());
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin",
                                                  rask::MakeOwner<ThrowingSlotCommand>());
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin", rask::MakeOwner<OpenFileCommand>());
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin",
                                                  rask::MakeOwner<ThrowingQuestionCommand>());
    rask::ICommandManager::Get()->RegisterCommand(L"JournalTestAddin",
                                                  rask::MakeOwner<ThrowingWidgetsCommand>());
}

__attribute__((visibility("default"))) void UnInitializeAddin() {}
}
