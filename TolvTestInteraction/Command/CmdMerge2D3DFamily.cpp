/*
 * Copies or merges the component files named in a product database, table by table, into an output
 * folder and reports the outcome. ExecuteCommand settles four paths and hands them to MergeFamily,
 * which gets its table names from the category leaves and reads the rows of each table. A
 * RowMerger takes one row at a time, checks its paths before it writes, and records the result in
 * a MergeRun. GetFilesNotInDb3 then compares the sources recorded there with the files on disk, so
 * it has to run after the last table.
 */
#include "Command/CmdMerge2D3DFamily.h"

#include "EndCategoryMap.h"
#include "FamilyFileCollector.h"
#include "ProductLibraryDatabase.h"
#include "ReportFile.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "DovavuvuzAzo/BaseInteractionUtils.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/HostSystem.h"
#include "rask/IAction.h"
#include "rask/IDocumentManager.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "tolv/CollaborationProjectSettingForQX.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvFilePathSettings.h"
#include "tolv/TolvMergeFamilyUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <unordered_set>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-15";
constexpr const wchar_t* kLogName = L"合并族日志.txt";
constexpr int kYes = 2;
constexpr int kYesNo = 10;

// The host's path rule: both separators are separators. Qt on this platform knows only '/'.
std::wstring Slashes(const std::wstring& path)
{
    return rask::StringUtil::ReplaceAll(path, L"\\", L"/");
}

// One segment: a table name becomes a folder name.
bool IsPlainSegment(const std::wstring& name)
{
    // The separators are unified before the search, so "a\b" is turned down just as "a/b" is.
    // Without this a table name could add a folder level of its own to the source and target
    // paths.
    return rask::FilePath::IsPlainRelativePath(name) && Slashes(name).find(L'/') == std::wstring::npos;
}

// The texts of one database row. The three symbol fields hold symbol names, not paths; RowMerger
// looks them up in the symbol map.
struct Row
{
    std::wstring id;
    std::wstring name;
    std::wstring family;
    std::wstring plan;
    std::wstring frontBack;
    std::wstring rightLeft;

    // One symbol is enough to make the row a merge; a row with all three empty is a plain copy.
    bool HasSymbols() const { return !plan.empty() || !frontBack.empty() || !rightLeft.empty(); }
};

// NULL reads as the empty text.
std::wstring TextAt(const QSqlQuery& query, int column)
{
    return query.value(column).toString().toStdWString();
}

// Totals of one run, filled by RowMerger and read for the log. Each row ends in exactly one
// outcome, so rows equals merged plus copied plus the sizes of the two failure lists: 10 rows with
// 6 merged and 3 copied leave 1 failed source.
struct MergeRun
{
    int rows = 0;
    int merged = 0;
    int copied = 0;
    // Sources whose target was written, by merge or by copy; its size is merged plus copied.
    std::vector<std::wstring> processed;
    std::vector<std::wstring> mergeFailed;
    std::vector<std::wstring> copyFailed;
};

// Handles single rows against fixed folders and a fixed symbol map. It keeps references to all its
// constructor arguments, so they must outlive it; in MergeFamily they are parameters and locals
// declared before it.
class RowMerger
{
public:
    RowMerger(const std::wstring& folder3D, const std::wstring& folder2D, const std::wstring& outputFolder,
              const std::map<std::wstring, std::wstring>& symbols, MergeRun& run)
        : m_folder3D(folder3D), m_folder2D(folder2D), m_output(outputFolder), m_symbols(symbols), m_run(run)
    {}

    void Merge(const std::wstring& table, const Row& row)
    {
        ++m_run.rows;
        // The family text may hold backslashes and subfolders: table "T1" with family "a\b.kef" is
        // read from a/b.kef below the 3D folder's T1 and written to the same relative place below
        // the output folder's T1.
        const std::wstring family = Slashes(row.family);
        const std::wstring source = rask::FilePath::Combine(m_folder3D, table, family);
        const std::wstring tableTarget = rask::FilePath::Combine(m_output, table);
        const std::wstring target = rask::FilePath::Combine(m_output, table, family);
        Tolv2DFamilyInfo info;
        // The first refusal stands, since each later step runs only while the text is still empty.
        // Nothing is created on disk until all four checks have passed, so a refused row leaves no
        // folders behind.
        std::wstring refusal = Check(table, family, source, target);
        if (refusal.empty()) {
            refusal = SymbolFile(row.plan, info.Plan);
        }
        if (refusal.empty()) {
            refusal = SymbolFile(row.rightLeft, info.RightLeftElevation);
        }
        if (refusal.empty()) {
            refusal = SymbolFile(row.frontBack, info.FrontBackElevation);
        }
        // Chosen once for every failure exit below. A row that names symbols counts as a failed
        // merge even when it is its 3D path that was refused.
        std::vector<std::wstring>& failed = row.HasSymbols() ? m_run.mergeFailed : m_run.copyFailed;
        if (!refusal.empty()) {
            DBG_WARN(L"表 " + table + L" 的行 " + row.id + L" 被拒绝：" + refusal, kAuthor, kDate);
            failed.push_back(source);
            return;
        }

        if (!rask::FileInfo(tableTarget).Exists()) {
            rask::FileUtility::CreateDirectories(tableTarget);
        }
        // A family with subfolders needs its own parent folder as well. For a family without any,
        // this is the table folder again.
        const std::wstring targetFolder = rask::FilePath::GetDirectoryName(target);
        if (!rask::FileInfo(targetFolder).Exists()) {
            rask::FileUtility::CreateDirectories(targetFolder);
        }
        if (row.HasSymbols()) {
            // An empty result counts as failure. The fields of info whose symbol the row leaves
            // out are still as they were constructed, because SymbolFile does not touch its output
            // for an empty name.
            if (TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(row.name, source, &info, target).empty()) {
                failed.push_back(source);
                return;
            }
            ++m_run.merged;
        } else {
            if (!rask::FileUtility::CopyFileW(source, target, false)) {
                failed.push_back(source);
                return;
            }
            ++m_run.copied;
        }
        // Reached only on success, as both failure branches return earlier. GetFilesNotInDb3
        // relies on that: a failed source that exists on disk is also listed there as not copied.
        m_run.processed.push_back(source);
    }

private:
    // Why the row may not be read or written; empty when it may.
    std::wstring Check(const std::wstring& table, const std::wstring& family, const std::wstring& source,
                       const std::wstring& target) const
    {
        if (!rask::FilePath::IsPlainRelativePath(family)) {
            return L"Family不是相对路径";
        }
        const std::wstring tableSource = rask::FilePath::Combine(m_folder3D, table);
        const std::wstring tableTarget = rask::FilePath::Combine(m_output, table);
        // Two steps: the table folder must lie in the 3D folder, and the source in that table
        // folder. Testing the source against the 3D folder alone would let a row of one table
        // reach the files of another.
        if (!rask::FileUtility::IsWithinFolder(tableSource, m_folder3D) ||
            !rask::FileUtility::IsWithinFolder(source, tableSource)) {
            return L"3D文件不在3D文件夹内";
        }
        // The same two steps on the output side, so that a row can write only below its own
        // table's folder.
        if (!rask::FileUtility::IsWithinFolder(tableTarget, m_output) ||
            !rask::FileUtility::IsWithinFolder(target, tableTarget)) {
            return L"目标文件不在保存文件夹内";
        }
        rask::IDocumentManager* pManager = rask::IDocumentManager::Get();
        // The target gets overwritten or created by the row, so a file that is open as a main
        // document is refused.
        if (pManager && pManager->IsOpenAsMainDocument(target)) {
            return L"目标文件已作为文档打开";
        }
        return std::wstring();
    }

    // The 2D file of a symbol name into file; empty name, no symbol. A name the table lacks is refused.
    std::wstring SymbolFile(const std::wstring& symbol, std::wstring& file) const
    {
        // An empty name is no refusal: the empty return lets the row go on and file stays unset.
        if (symbol.empty()) {
            return std::wstring();
        }
        const auto found = m_symbols.find(symbol);
        if (found == m_symbols.end()) {
            return L"未知的二维符号 " + symbol;
        }
        if (!rask::FilePath::IsPlainRelativePath(found->second)) {
            return L"二维符号路径无效 " + symbol;
        }
        // The map holds paths without the extension: a symbol mapped to "s/p1" becomes s/p1.kef
        // below the 2D folder. The file is set before the last check, so it may be used only when
        // the returned text is empty.
        file = rask::FilePath::Combine(m_folder2D, found->second + L".kef");
        if (!rask::FileUtility::IsWithinFolder(file, m_folder2D)) {
            return L"二维文件不在2D文件夹内 " + symbol;
        }
        return std::wstring();
    }

    // References, not copies; m_run is the one that is written through.
    const std::wstring& m_folder3D;
    const std::wstring& m_folder2D;
    const std::wstring& m_output;
    const std::map<std::wstring, std::wstring>& m_symbols;
    MergeRun& m_run;
};

// Puts each path on a line of its own; an empty list gives an empty text, leaving just the heading
// in the log.
std::wstring Lines(const std::vector<std::wstring>& paths)
{
    std::wstring text;
    for (const std::wstring& path : paths) {
        text += path + L"\n";
    }
    return text;
}

} // namespace

CmdMerge2D3DFamily::CmdMerge2D3DFamily() : TolvCommandBase(L"merge2D3DFamily", true) {}

CmdMerge2D3DFamily::~CmdMerge2D3DFamily() = default;

rask::OwnerPtr<rask::IAction> CmdMerge2D3DFamily::ExecuteCommand(const rask::CommandParameters& parameters)
{
    std::wstring db3;
    std::wstring folder3D;
    std::wstring folder2D;
    std::wstring output;
    const CollaborationProjectSettingForQX* pSettings = CollaborationProjectSettingForQX::Instance();
    // Without settings the id is empty, which sends the choice on to the parameters.
    const std::wstring projectId = pSettings ? pSettings->GetWorkingProjectId() : std::wstring();
    const auto db3Parameter = parameters.find(L"db3");
    const auto parameter3D = parameters.find(L"ProductLibrary3D");
    const auto parameter2D = parameters.find(L"ProductLibrary2D");
    const auto outputParameter = parameters.find(L"ProductLibraryMerge");
    // The sources are tried in a fixed order: the working project, the command parameters, the
    // installed defaults after a question, then dialogs. A working project wins even when
    // parameters are given, and the parameters count only when all four are there; with three of
    // them the user is asked.
    if (!projectId.empty()) {
        db3 = TolvFilePathSettings::GetTemporaryProjectDBFilePath(projectId);
        folder3D = TolvFilePathSettings::GetTemporaryProjectProduct3DFolderPath(projectId);
        folder2D = TolvFilePathSettings::GetTemporaryProjectProduct2DFolderPath(projectId);
        output = TolvFilePathSettings::GetTemporaryProjectProductFolderPath(projectId);
    } else if (db3Parameter != parameters.end() && parameter3D != parameters.end() &&
               parameter2D != parameters.end() && outputParameter != parameters.end()) {
        db3 = db3Parameter->second.AsWString();
        folder3D = parameter3D->second.AsWString();
        folder2D = parameter2D->second.AsWString();
        output = outputParameter->second.AsWString();
    } else if (rask::UiCommonDialog::ShowMessageBox(
                   Translate(L"二三维构件合并"),
                   Translate(L"是否要使用当前安装目录中默认的db3文件及相关文件路径？"), kYesNo) == kYes) {
        db3 = TolvFilePathSettings::GetCurrentProductDBFilePath();
        folder3D = TolvFilePathSettings::GetCurrentProduct3DFolderPath();
        folder2D = TolvFilePathSettings::GetCurrentProduct2DFolderPath();
        output = TolvFilePathSettings::GetCurrentProductFolderPath();
    } else {
        db3 = rask::UiCommonDialog::ShowOpenFileDialog(Translate(L"选择ProductLibrary.db3文件"), L"",
                                                       L"db3(*.db3)");
        // Cancelling any one of the four dialogs ends the command before anything is read or
        // written.
        if (db3.empty()) {
            return rask::OwnerPtr<rask::IAction>();
        }
        folder3D = ChooseFolder(L"请选择含有3D文件的文件夹");
        if (folder3D.empty()) {
            return rask::OwnerPtr<rask::IAction>();
        }
        folder2D = ChooseFolder(L"请选择含有2D文件的文件夹");
        if (folder2D.empty()) {
            return rask::OwnerPtr<rask::IAction>();
        }
        output = ChooseFolder(L"请选择保存合并后的文件夹");
        if (output.empty()) {
            return rask::OwnerPtr<rask::IAction>();
        }
    }

    // Pointers to the locals let the loop below rewrite the paths in place, while the name serves
    // the warning.
    const std::pair<const wchar_t*, std::wstring*> paths[] = {{L"db3", &db3},
                                                              {L"ProductLibrary3D", &folder3D},
                                                              {L"ProductLibrary2D", &folder2D},
                                                              {L"ProductLibraryMerge", &output}};
    for (const auto& [name, pPath] : paths) {
        *pPath = Slashes(*pPath);
        if (pPath->empty()) {
            DBG_WARN(std::wstring(L"路径为空：") + name, kAuthor, kDate);
            return rask::OwnerPtr<rask::IAction>();
        }
    }
    // The loop above has returned on an empty path, so back() has a character to read, and it has
    // turned backslashes into '/', so one comparison is enough.
    if (folder3D.back() != L'/') {
        folder3D += L"/";
    }
    MergeFamily(db3, folder3D, folder2D, output);
    return rask::OwnerPtr<rask::IAction>();
}

void CmdMerge2D3DFamily::GetCategoryList(std::map<std::wstring, std::wstring>& tables) const
{
    std::map<std::wstring, const ITolvCategoryInfo*> leaves;
    for (const ITolvCategoryInfo* category : GetTopLevelCategories()) {
        GetEndCategoryList(category, leaves);
    }
    // Two leaves may share a table. emplace keeps the first in code order, so a table is read once
    // and its rows are not counted twice.
    for (const auto& [code, pLeaf] : leaves) {
        tables.emplace(pLeaf->GetTableName(), pLeaf->GetSecondaryText());
    }
}

void CmdMerge2D3DFamily::GetEndCategoryList(const ITolvCategoryInfo* category,
                                            std::map<std::wstring, const ITolvCategoryInfo*>& leaves) const
{
    // Each leaf is a pair of code and category. insert leaves an existing code as it is, so a leaf
    // met again under another top category changes nothing.
    for (const auto& leaf : TolvCategoryLeafUtils::GetLeafCategories(category)) {
        leaves.insert(leaf);
    }
}

std::vector<std::wstring>
CmdMerge2D3DFamily::GetFilesNotInDb3(const std::wstring& folder3D,
                                     const std::vector<std::wstring>& processed) const
{
    // Both sides relative to the same cleaned absolute root, so that any spelling of the folder compares.
    const QDir root(QDir::cleanPath(QDir(QString::fromStdWString(folder3D)).absolutePath()));
    // Builds the comparison key: absolute, cleaned, relative to root and in lower case. With root
    // D:/lib, both "D:\lib\T1\A.kef" and "D:/lib/x/../T1/a.kef" give "t1/a.kef".
    const auto relative = [&root](const std::wstring& path) {
        const QString absolute = QFileInfo(QString::fromStdWString(Slashes(path))).absoluteFilePath();
        return rask::StringUtil::ToLower(root.relativeFilePath(QDir::cleanPath(absolute)).toStdWString());
    };
    // A set, so that each file on disk costs one lookup instead of a pass over all processed
    // sources.
    std::unordered_set<std::wstring> reached;
    for (const std::wstring& source : processed) {
        reached.insert(relative(source));
    }
    std::vector<std::wstring> notReached;
    for (const std::wstring& file : CollectFilesRecursively(root, {QStringLiteral("*.kef")})) {
        if (reached.count(relative(file)) == 0) {
            notReached.push_back(file);
        }
    }
    return notReached;
}

void CmdMerge2D3DFamily::MergeFamily(const std::wstring& db3Path, const std::wstring& folder3D,
                                     const std::wstring& folder2D, const std::wstring& outputFolder) const
{
    std::map<std::wstring, std::wstring> tables;
    GetCategoryList(tables);
    // With no tables there is nothing to merge, and the run ends without a log.
    if (tables.empty()) {
        return;
    }
    std::map<std::wstring, std::wstring> symbols;
    DovavuvuzAzo::BaseInteractionUtils::Get2DSymbolPath(db3Path, symbols);
    // Declared outside the loop because each table's query works on this connection, which must
    // stay open until the last one is done.
    const ProductLibraryDatabase database = OpenProductLibraryDatabase(db3Path);
    if (!database.IsOpen()) {
        return;
    }

    const std::uint64_t start = rask::HostSystem::GetTickCount();
    MergeRun run;
    RowMerger merger(folder3D, folder2D, outputFolder, symbols, run);
    for (const auto& [table, secondaryText] : tables) {
        // The name serves as a folder below both roots, so an unfit one is skipped before its
        // table is queried.
        if (!IsPlainSegment(table)) {
            DBG_WARN(L"表名不能作为文件夹名：" + table, kAuthor, kDate);
            continue;
        }
        QSqlQuery query(database.Database());
        // The rows are read once from first to last, so the query need not keep those already
        // passed.
        query.setForwardOnly(true);
        // A table name cannot be bound as a query value, so it is quoted as an identifier and
        // joined to the text. A table whose query fails is passed over, and its rows do not enter
        // the totals.
        if (!query.exec(
                QStringLiteral("select Id, Name, Family, Family_2D_Plane, Family_2D_FrontBackElevation, "
                               "Family_2D_RightLeftElevation from ") +
                QuoteSqlIdentifier(QString::fromStdWString(table)))) {
            continue;
        }
        while (query.next()) {
            Row row;
            // The column numbers follow the select list above; a change in one order needs the
            // same change in the other.
            row.id = TextAt(query, 0);
            row.name = TextAt(query, 1);
            row.family = TextAt(query, 2);
            row.plan = TextAt(query, 3);
            row.frontBack = TextAt(query, 4);
            row.rightLeft = TextAt(query, 5);
            merger.Merge(table, row);
        }
    }
    // Taken before the folder scan, so the time covers the tables only. Dividing by 1000.0 keeps
    // the fraction: a difference of 2500 gives 2.5.
    const double seconds = static_cast<double>(rask::HostSystem::GetTickCount() - start) / 1000.0;

    const std::vector<std::wstring> notCopied = GetFilesNotInDb3(folder3D, run.processed);
    const std::wstring log = rask::FilePath::Combine(rask::FileSystem::GetTempDirPath(), kLogName);
    // The arguments follow the order of the placeholders: three ints, then the double for %f. The
    // log has to be written before OpenReport is given its path.
    WriteReport(
        log,
        rask::StringUtil::FormatWString(L"合并完毕:\n总个数 = %d, 合并个数 = %d, 复制个数 = %d, 耗时 = %f",
                                        run.rows, run.merged, run.copied, seconds) +
            L"\n\n合并失败:\n" + Lines(run.mergeFailed) + L"\n" + L"找不到的文件(db3里有硬盘上没有):\n" +
            Lines(run.copyFailed) + L"\n" + L"没有复制的文件:\n" + Lines(notCopied));
    OpenReport(log);
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdMerge2D3DFamily)
