/*
 * Collects the absolute paths of matching files in a folder tree, and lets the user pick a folder.
 * A folder's own files come before those of its subfolders, and links to folders wait until the
 * real tree is done. Canonical paths decide what was visited and what lies inside the root, while
 * results keep the path they were reached by.
 */
#include "FamilyFileCollector.h"

#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QString>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-15";
constexpr QDir::SortFlags kNameOrder = QDir::Name | QDir::IgnoreCase;

class Walk
{
public:
    // The closing slash keeps siblings out: root /a/fam gives the prefix /a/fam/, which
    // /a/family/x does not start with.
    Walk(const QString& root, const QStringList& nameFilters)
        : m_rootPrefix(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')),
          m_nameFilters(nameFilters)
    {}

    void Visit(const QDir& folder, const QString& canonical)
    {
        m_visited.insert(canonical);
        for (const QFileInfo& file : folder.entryInfoList(m_nameFilters, QDir::Files, kNameOrder)) {
            if (IsWithinRoot(file)) {
                m_files.push_back(file.absoluteFilePath().toStdWString());
            }
        }
        for (const QFileInfo& sub : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, kNameOrder)) {
            if (sub.isSymLink()) {
                m_links.push_back(sub);
            } else {
                VisitSubfolder(sub);
            }
        }
    }

    // Links to folders are followed after the real tree, so that a folder's files are listed under its
    // own path and not under a link that sorts before it.
    void VisitLinks()
    {
        // Visiting a link can append more links, so the size is read anew each round and the entry
        // is copied before the vector may reallocate.
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            const QFileInfo link = m_links[i];
            VisitSubfolder(link);
        }
    }

    std::vector<std::wstring> TakeFiles() { return std::move(m_files); }

private:
    void VisitSubfolder(const QFileInfo& sub)
    {
        const QString subCanonical = sub.canonicalFilePath();
        // The root test comes last because it warns: a link back to a visited folder is dropped
        // silently, which also ends cycles.
        if (subCanonical.isEmpty() || m_visited.contains(subCanonical) || !IsWithinRoot(sub)) {
            return;
        }
        Visit(QDir(sub.absoluteFilePath()), subCanonical);
    }

    // Strictly below the chosen folder once links are resolved; a link that leads outside is reported.
    bool IsWithinRoot(const QFileInfo& entry) const
    {
        const QString canonical = entry.canonicalFilePath();
        if (!canonical.isEmpty() && canonical.startsWith(m_rootPrefix)) {
            return true;
        }
        DBG_WARN(L"文件夹外的链接被跳过：" + entry.absoluteFilePath().toStdWString(), kAuthor, kDate);
        return false;
    }

    QString m_rootPrefix;
    QStringList m_nameFilters;
    QSet<QString> m_visited;
    std::vector<QFileInfo> m_links;
    std::vector<std::wstring> m_files;
};

} // namespace

std::vector<std::wstring> CollectFilesRecursively(const QDir& folder, const QStringList& nameFilters)
{
    const QString root = folder.canonicalPath();
    // A folder that does not exist has an empty canonical path, which would make the prefix a bare
    // slash.
    if (root.isEmpty()) {
        return {};
    }
    Walk walk(root, nameFilters);
    walk.Visit(QDir(folder.absolutePath()), root);
    walk.VisitLinks();
    return walk.TakeFiles();
}

std::wstring ChooseFolder(const std::wstring& title)
{
    // Cancelling the dialog yields an empty string.
    return QFileDialog::getExistingDirectory(nullptr, QString::fromStdWString(Translate(title)), QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks)
        .toStdWString();
}

} // namespace tolv
