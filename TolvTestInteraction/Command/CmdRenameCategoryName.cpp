/*
 * Brings the category name stored in each component file of a folder into line with the current
 * document's category library. ExecuteCommand collects the files and passes them to
 * RenameCategory, which opens them one after another, changes the name inside a transaction,
 * commits and saves. A ToolDocumentCloser ties each opened document to its pass of the loop. The
 * names changed are gathered across the files and written to one log at the end.
 */
#include "Command/CmdRenameCategoryName.h"

#include "FamilyFileCollector.h"
#include "ReportFile.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/DocUtil.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "rask/ICategoryLibrary.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "wyrn/IFamilyManager.h"

#include <QDir>
#include <QMessageBox>
#include <QString>

#include <map>
#include <utility>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-15";
constexpr const wchar_t* kLogName = L"修改族文件 .txt";

// Closes the tool document it holds when it goes, on every path out of a file's pass.
class ToolDocumentCloser
{
public:
    // Keeps the id rather than the pointer, so that closing does not touch the document object. A
    // null document leaves m_open false and nothing is closed.
    explicit ToolDocumentCloser(rask::IDocument* document)
        : m_runtimeId(document ? document->GetRuntimeId() : 0), m_open(document != nullptr)
    {}
    ~ToolDocumentCloser()
    {
        if (m_open && rask::IDocumentManager::Get()) {
            rask::IDocumentManager::Get()->CloseDocument(m_runtimeId);
        }
    }
    // Not copyable, since a copy would close the same document a second time.
    ToolDocumentCloser(const ToolDocumentCloser&) = delete;
    ToolDocumentCloser& operator=(const ToolDocumentCloser&) = delete;

private:
    int m_runtimeId;
    bool m_open;
};

} // namespace

CmdRenameCategoryName::CmdRenameCategoryName() : TolvCommandBase(L"renameCategoryName", true) {}

CmdRenameCategoryName::~CmdRenameCategoryName() = default;

rask::OwnerPtr<rask::IAction> CmdRenameCategoryName::ExecuteCommand(const rask::CommandParameters&)
{
    const std::wstring folder = ChooseFolder(L"选择kef文件夹");
    // An empty path ends the command with no message.
    if (folder.empty()) {
        return rask::OwnerPtr<rask::IAction>();
    }
    const std::vector<std::wstring> files =
        CollectFilesRecursively(QDir(QString::fromStdWString(folder)), {QStringLiteral("*.kef")});
    // The message appears only when the run was not stopped; a folder without matching files also
    // counts as a full run.
    if (RenameCategory(files)) {
        QMessageBox::information(nullptr, QString::fromUtf8("修改"),
                                 QString::fromUtf8("Category名字修改完毕。"), QMessageBox::Ok);
    }
    return rask::OwnerPtr<rask::IAction>();
}

bool CmdRenameCategoryName::RenameCategory(const std::vector<std::wstring>& files) const
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return false;
    }
    // The names come from the current document, not from the files, so a document with the wanted
    // categories must be open before the command starts.
    const rask::ICategoryLibrary* pCategoryLibary = rask::ICategoryLibrary::Get(pDoc);
    if (!pCategoryLibary) {
        DBG_WARN(L"pCategoryLibary为空", kAuthor, kDate);
        return false;
    }
    rask::IDocumentManager* pManager = rask::IDocumentManager::Get();

    // By GUID text: (new name, old name), the first change met.
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> changedNames;
    std::vector<std::wstring> savedFiles;
    // Each file is opened, committed and saved within its own pass, so files saved before a
    // failure stay saved.
    for (const std::wstring& path : files) {
        rask::DocumentErrorRecord record;
        rask::IDocument* pMergedDoc = pManager->OpenDocument(
            path, rask::DocumentLoadOptions(false, false, true, false, false, false, 65535, L"", true),
            record, nullptr, nullptr);
        if (!pMergedDoc) {
            DBG_WARN(L"pMergedDoc为空", kAuthor, kDate);
            return false;
        }
        // Declared before the transaction below on purpose: locals go in reverse order, so the
        // transaction is released before its document is closed, on continue and return alike.
        const ToolDocumentCloser closer(pMergedDoc);
        wyrn::IFamilyManager* pFamilyManager = wyrn::IFamilyManager::Get(pMergedDoc);
        if (!pFamilyManager) {
            DBG_WARN(L"pFamilyManager为空", kAuthor, kDate);
            return false;
        }
        const rask::IElementBasicInformation* pFamilyManagerBasicInformation =
            pFamilyManager->GetBasicInformation();
        if (!pFamilyManagerBasicInformation) {
            DBG_WARN(L"pFamilyManagerBasicInformation为空", kAuthor, kDate);
            return false;
        }
        const rask::UniIdentity categoryUid = pFamilyManagerBasicInformation->GetCategoryUid();
        const rask::ICategory* pCategory = pCategoryLibary->GetCategory(categoryUid);
        // A category the library does not know only skips its file, which stays unchanged; the
        // other failures in this loop stop the run.
        if (!pCategory) {
            DBG_WARN(L"pCategory为空", kAuthor, kDate);
            continue;
        }
        const std::wstring targetName = pCategory->GetName();

        rask::OwnerPtr<rask::IUserTransaction> opUt =
            rask::IUserTransaction::Create(pMergedDoc, L"Add2DFamily", true);
        if (!opUt) {
            DBG_WARN(L"opUt为空", kAuthor, kDate);
            return false;
        }
        // Carries the result out of the inner loop, where continue would act on the elements and
        // not on the files.
        bool unchanged = false;
        for (rask::IElement* pElement : rask::DocUtil::GetElementsByCategoryExceptFamilyAndType(
                 pMergedDoc, TolvCategoryUniIdentities::BICU_CATEGORY_ELEMENT, true)) {
            rask::IElementBasicInformation* pInformation =
                rask::CategoryElement::Cast(pElement) ? pElement->GetBasicInformation() : nullptr;
            // The file may hold several category elements; the wanted one has the GUID of the
            // family's own category. The break below ends the search at that element, so no second
            // one is renamed.
            if (!pInformation || pInformation->GetElementUid().GetGuid() != categoryUid.GetGuid()) {
                continue;
            }
            const std::wstring oldName = pInformation->GetName();
            // The name already matches: the transaction is rolled back, and the file is neither
            // saved nor listed in the log.
            if (rask::StrICmp(oldName, targetName) == 0) {
                opUt->Rollback();
                unchanged = true;
            } else {
                // The old name must be read before SetName replaces it. emplace keeps the first
                // entry of a GUID: if one file had "A" and a later one "B", the log shows "A" as
                // the old name.
                changedNames.emplace(categoryUid.GetGuidString(), std::make_pair(targetName, oldName));
                pInformation->SetName(targetName);
            }
            break;
        }
        if (unchanged) {
            continue;
        }
        savedFiles.push_back(path);
        // The commit comes before Save, so that the change is part of the document when it is
        // written.
        if (!opUt->Commit()) {
            DBG_WARN(L"Commit失败", kAuthor, kDate);
            return false;
        }
        // Save takes the flag by address, so it needs a named variable. The path is the one the
        // file was opened from, which makes this a save in place.
        const bool overwrite = true;
        if (!pMergedDoc->Save(path, &overwrite, record)) {
            DBG_WARN(L"SaveAs失败", kAuthor, kDate);
            return false;
        }
    }

    // No log is written or opened when every file was skipped or already had the right name.
    if (!savedFiles.empty()) {
        std::wstring text = L"修改的文件:\n";
        for (const std::wstring& path : savedFiles) {
            text += path + L"\n";
        }
        text += L"\n\nguid," + std::wstring(42, L' ') + L"old name, new name\n";
        for (const auto& [guid, names] : changedNames) {
            // The pair holds the new name first, so second is printed before first to fit the
            // heading: ("New", "Old") gives the guid, then Old, then New.
            text += guid + L" " + names.second + L" " + names.first + L"\n";
        }
        const std::wstring log = rask::FilePath::Combine(rask::FileSystem::GetTempDirPath(), kLogName);
        WriteReport(log, text);
        OpenReport(log);
    }
    return true;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdRenameCategoryName)
