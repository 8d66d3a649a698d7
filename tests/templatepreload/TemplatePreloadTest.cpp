// "LoadTemplateFamily" through the command manager, on the real add-in loaded after the product database
// path was fixed: list files of ids, tables and names resolved through a real SQLite file, component files
// loaded from a real product folder in one undo step, the bar's events, the log and the notification.
#include "HostTest.h"
#include "PreloadReaders.h"
#include "SqliteTestFile.h"
#include "TestFiles.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/IProgressReporterManager.h"
#include "rask/LogManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/ProgressRecorder.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvFilePathSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using productdb::SqliteTestFile;
using rask::StringUtil;
using rask::testing::KefBuilder;
using C = tolv::TolvCategoryUniIdentities;

namespace {

constexpr const wchar_t* kCommandId = L"LoadTemplateFamily";
constexpr const wchar_t* kStepName = L"加载样板文件初始族";
// ExpectCount appends the number to this text, so it has to match the command's notification up to
// and including the full-width colon.
constexpr const wchar_t* kCountText = L"成功加载构件数：";

// Fixes the database path, then loads the add-in, before any test runs: the command reads the path when
// the add-in loads, once for the whole process, as tolvhost does.
class PreloadEnvironment : public ::testing::Environment
{
public:
    // The path is set before the add-in loads, and the readers library is loaded only after that
    // has succeeded. Failures are kept in m_error instead of being asserted here, and the
    // fixture's SetUp reports them for each test.
    void SetUp() override
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_databasePath = m_folder->path().toStdWString() + L"/ProductLibrary.db3";
        rask::testing::ProductTestApi::SetProductDbFilePath(m_databasePath);
        m_error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
        if (!m_error.empty()) {
            return;
        }
        void* readers = rask::testing::AddinLoader::Load(L"" TOLV_PRELOAD_READERS_PATH, m_error);
        if (readers) {
            // The cast hides the signature from the compiler, so the PreloadReadIds type and the
            // exported function must be changed together.
            m_readIds = reinterpret_cast<PreloadReadIds>(
                rask::testing::AddinLoader::FindSymbol(readers, TOLV_PRELOAD_READ_IDS, m_error));
        }
    }
    void TearDown() override
    {
        // The setting is cleared while the folder still exists, because resetting the
        // QTemporaryDir deletes the folder with the database in it.
        rask::testing::ProductTestApi::SetProductDbFilePath(std::wstring());
        m_folder.reset();
    }

    const std::wstring& DatabasePath() const { return m_databasePath; }
    const std::wstring& Error() const { return m_error; }
    PreloadReadIds ReadIds() const { return m_readIds; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::wstring m_databasePath;
    std::wstring m_error;
    // Stays null when either library fails to load or the symbol is not found, so a test checks it
    // before calling through it.
    PreloadReadIds m_readIds = nullptr;
};

// GoogleTest owns registered environments.
PreloadEnvironment* const s_environment =
    static_cast<PreloadEnvironment*>(::testing::AddGlobalTestEnvironment(new PreloadEnvironment));

// A ComponentId row; a missing value is NULL.
struct Row
{
    std::optional<std::string> name;
    std::optional<std::string> categoryCode;
    std::optional<std::string> publicId;
    std::optional<std::string> tableName;
};

// Turns a value into an SQL literal. A missing value becomes the bare word NULL, while an empty
// one becomes '' and so stays distinct from it. Single quotes are doubled, so O'Brien gives
// 'O''Brien'; double quotes need no change inside such a literal.
QString SqlValue(const std::optional<std::string>& value)
{
    if (!value) {
        return QStringLiteral("NULL");
    }
    QString text = QString::fromStdString(*value);
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The sample's table and its three rows.
const std::vector<Row> kSampleRows = {{"水泵A", "PLUMBING_PUMP", "P001", "PlumbingPump"},
                                      {"水泵B", "PLUMBING_PUMP", "P002", "PlumbingPump"},
                                      {"水管弯头", "PIPE_FITTING", "F001", "PipeFitting"}};

// Replaces the whole database file with one that holds just these rows. The old file goes first,
// since CREATE TABLE would fail on a table that is already there; the error code overload keeps a
// failed removal from throwing. Rows are inserted in the given order, which tests rely on when
// they expect ids in row order.
void WriteDatabase(const std::wstring& path, const std::vector<Row>& rows)
{
    std::error_code ec;
    fs::remove(testfiles::FsPath(path), ec);
    QStringList statements = {QStringLiteral("CREATE TABLE \"ComponentId\" (\"Name\" TEXT, \"CategoryCode\" "
                                             "TEXT, \"PublicCompId\" TEXT, \"TableName\" TEXT)")};
    for (const Row& row : rows) {
        // The arg overload with several strings fills all the places in one pass, so a value that
        // itself contains %1 is not expanded again.
        statements << QStringLiteral("INSERT INTO \"ComponentId\" VALUES (%1, %2, %3, %4)")
                          .arg(SqlValue(row.name), SqlValue(row.categoryCode), SqlValue(row.publicId),
                               SqlValue(row.tableName));
    }
    SqliteTestFile(path).Execute(statements);
}

// One event of a bar as one text.
std::wstring EventText(const rask::ProgressEvent& event)
{
    using Kind = rask::ProgressEvent::Kind;
    switch (event.kind) {
    case Kind::Created:
        // With an empty bar text the result ends in a blank, as in "created 0..4 ", and the
        // expected lists have to include that blank.
        return L"created " + std::to_wstring(event.minimum) + L".." + std::to_wstring(event.maximum) + L" " +
               event.text;
    case Kind::Started:
        return L"started";
    case Kind::Text:
        return L"text " + event.text;
    case Kind::Value:
        return L"value " + std::to_wstring(event.value);
    case Kind::Finished:
        // Value and maximum are shown together because they may differ: three loads out of four
        // ids read "finished 3/4".
        return L"finished " + std::to_wstring(event.value) + L"/" + std::to_wstring(event.maximum);
    case Kind::Released:
        return L"released";
    case Kind::Destroyed:
        return L"destroyed";
    }
    return L"?";
}

// Used for failure messages only. The brackets make empty texts and leading or trailing blanks
// visible.
std::string Join(const std::vector<std::wstring>& texts)
{
    std::wstring joined;
    for (const std::wstring& text : texts) {
        joined += L"[" + text + L"] ";
    }
    return StringUtil::ToString(joined);
}

} // namespace

// Gives each test a new scene, a new progress recorder, the sample database and three component
// files, while the loaded add-in and its database path last for the whole process. A test usually
// calls RunList, which writes the list, queues it as the dialog's answer and runs the command; the
// helpers then read the outcome from the bar's events, the log, the document and the
// notifications.
class TemplatePreloadTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still call TearDown,
        // which therefore has to cope with a scene and recorder that were never created.
        ASSERT_EQ(s_environment->Error(), L"") << StringUtil::ToString(s_environment->Error());
        rask::testing::HostTestApi::ResetSession();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"样板");
        m_progress = std::make_unique<rask::testing::ProgressRecorder>();
        WriteDatabase(DatabasePath(), kSampleRows);
        // Each folder and component name here pairs with the TableName and Name of a row in
        // kSampleRows, so that all three sample ids can be loaded.
        AddComponent(L"PlumbingPump", KefBuilder(L"水泵A").Category(C::BICU_PLUMBING_PUMP).Type(L"标准"));
        AddComponent(L"PlumbingPump", KefBuilder(L"水泵B").Category(C::BICU_PLUMBING_PUMP).Type(L"大"));
        AddComponent(L"PipeFitting", KefBuilder(L"水管弯头").Category(C::BICU_PIPE_FITTING).Type(L"DN100"));
    }
    void TearDown() override
    {
        m_progress.reset();
        m_scene.reset();
        // The path setting and the category library are shared by the whole process and some tests
        // change them, so both are put back here even for tests that did not touch them.
        rask::testing::ProductTestApi::SetProductDbFilePath(DatabasePath());
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        HostTest::TearDown();
    }

    // The path never changes during the run. Tests vary the file found at it, by rewriting,
    // removing or spoiling it before they run the command.
    static const std::wstring& DatabasePath() { return s_environment->DatabasePath(); }
    rask::IDocument* Document() const { return m_scene->GetDocument(); }

    // Replaces the category library for the whole process until TearDown restores the built-in
    // one. A failed ASSERT returns from this helper only, not from the test that called it.
    static void UseLibrary(const std::string& text)
    {
        std::wstring error;
        ASSERT_TRUE(rask::testing::CategoryLibraryControl::LoadFromText(text, error))
            << StringUtil::ToString(error);
    }

    // Writes the component under the default product folder, in the subfolder named by the first
    // argument; an empty result counts as a failure.
    static void AddComponent(const std::wstring& folder, const KefBuilder& kef)
    {
        rask::testing::ProductFolderBuilder product(tolv::TolvFilePathSettings::DefaultProductFolderPath());
        ASSERT_FALSE(product.AddComponent(folder, kef, {}).empty());
    }

    // The bytes go to the file as given, so the test itself decides on line ends, the byte-order
    // mark and a missing last line end.
    std::wstring WriteList(const std::string& bytes) const
    {
        const std::wstring path = TempFile(L"构件ID.txt");
        testfiles::WriteBytes(path, bytes);
        return path;
    }

    // Runs the command on a list file; an empty path cancels the dialog.
    void Run(const std::wstring& listPath)
    {
        // The answer is queued first because the dialog opens inside RunCommand. A pending count
        // of zero afterwards shows that the command did ask for a file.
        m_responder->AnswerOpenFile(listPath);
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
        EXPECT_EQ(m_responder->PendingCount(), 0);
    }
    void RunList(const std::string& bytes) { Run(WriteList(bytes)); }

    // Covers the events since the recorder was created or last cleared, so a test with several
    // runs clears it in between.
    std::vector<std::wstring> ProgressTexts() const
    {
        std::vector<std::wstring> texts;
        for (const rask::ProgressEvent& event : m_progress->Events()) {
            texts.push_back(EventText(event));
        }
        return texts;
    }

    // The ids the bar showed, in order.
    std::vector<std::wstring> ShownIds() const
    {
        std::vector<std::wstring> ids;
        for (const rask::ProgressEvent& event : m_progress->Events()) {
            if (event.kind == rask::ProgressEvent::Kind::Text) {
                EXPECT_TRUE(StringUtil::StartWith(event.text, L"Load ID="))
                    << StringUtil::ToString(event.text);
                // "Load ID=" is 8 characters long, so "Load ID=P001" gives "P001", and the prefix
                // alone gives an empty id, which is kept in the list.
                ids.push_back(event.text.substr(8));
            }
        }
        return ids;
    }

    // Takes the maximum from the first bar created. The result -1 means that there was no bar,
    // which differs from the 0 of a bar over an empty list.
    int BarMaximum() const
    {
        for (const rask::ProgressEvent& event : m_progress->Events()) {
            if (event.kind == rask::ProgressEvent::Kind::Created) {
                return event.maximum;
            }
        }
        return -1;
    }

    // The text of every line of the host log written in this test, without its time and type.
    std::vector<std::wstring> LogLines(int type = 6) const
    {
        rask::LogManager* log = rask::LogManager::CreateOrGetForWrite(L"", L"", false);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null check below returns an empty list.
        EXPECT_NE(log, nullptr);
        std::vector<std::wstring> lines;
        if (!log) {
            return lines;
        }
        const std::string bytes = testfiles::ReadBytes(testfiles::FsPath(log->GetFilePath()));
        // The groups are a first field without blanks, a signed type number and the rest of the
        // line. Only lines that end in CR LF match, and those of another type are dropped below.
        const std::regex line("([^ \r\n]+) (-?\\d+) ([^\r\n]*)\r\n");
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), line); it != std::sregex_iterator();
             ++it) {
            if (std::stoi((*it)[2].str()) == type) {
                lines.push_back(StringUtil::ToWString((*it)[3].str()));
            }
        }
        return lines;
    }

    bool HasFamily(const std::wstring& name) const
    {
        return rask::IFamily::GetFamilyByName(Document(), name) != nullptr;
    }

    // Besides the text, this requires exactly one notification of whatever type. A test that runs
    // the command again must replace m_notifications first, or the earlier record is counted too.
    void ExpectCount(int count) const
    {
        EXPECT_TRUE(m_notifications->Contains(rask::NotificationType::Information,
                                              kCountText + std::to_wstring(count)))
            << "no notification of " << count;
        EXPECT_EQ(m_notifications->Records().size(), 1u);
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::ProgressRecorder> m_progress;
};

TEST_F(TemplatePreloadTest, LoadsTheListedComponentsInOneUndoStepUnderTheBar)
{
    // X999 is in no row, and F001 stands between the two pumps, so the run shows both how an
    // unknown id is treated and that loading follows the list's order.
    RunList("F:P001\nF:F001\nF:X999\nF:P002\n");

    ExpectCount(3);
    EXPECT_TRUE(HasFamily(L"水泵A"));
    EXPECT_TRUE(HasFamily(L"水泵B"));
    EXPECT_TRUE(HasFamily(L"水管弯头"));
    EXPECT_EQ(Document()->GetUndoStepNames(), std::vector<std::wstring>{kStepName});
    // Each id gets a text, but the value moves only after a load. The text for X999 is therefore
    // followed directly by the one for P002, and the bar ends at 3 of 4.
    const std::vector<std::wstring> expectedEvents = {
        L"created 0..4 ",     L"started",      L"text Load ID=P001", L"value 1",
        L"text Load ID=F001", L"value 2",      L"text Load ID=X999", L"text Load ID=P002",
        L"value 3",           L"finished 3/4", L"released",          L"destroyed"};
    EXPECT_EQ(ProgressTexts(), expectedEvents) << Join(ProgressTexts());
    EXPECT_EQ(LogLines(), (std::vector<std::wstring>{L"LoadFamily:Name=水泵A CategoryCode=PLUMBING_PUMP",
                                                     L"LoadFamily:Name=水管弯头 CategoryCode=PIPE_FITTING",
                                                     L"LoadFamily:Name=水泵B CategoryCode=PLUMBING_PUMP"}))
        << Join(LogLines());
    // The bar must also be gone from the manager's list, not merely finished.
    EXPECT_TRUE(rask::IProgressReporterManager::Get()->GetProgressReporters().empty());

    // Undo takes every family away at once; redo brings them back.
    ASSERT_TRUE(Document()->Undo());
    EXPECT_FALSE(HasFamily(L"水泵A"));
    EXPECT_FALSE(HasFamily(L"水泵B"));
    EXPECT_FALSE(HasFamily(L"水管弯头"));
    ASSERT_TRUE(Document()->Redo());
    EXPECT_TRUE(HasFamily(L"水泵A"));
    EXPECT_TRUE(HasFamily(L"水泵B"));
    EXPECT_TRUE(HasFamily(L"水管弯头"));
    // Looks up a type inside the family, to show that redo restores its content and not just its
    // name.
    EXPECT_NE(rask::IFamily::GetFamilyByName(Document(), L"水泵B")->GetInstanceTypeByName(L"大"), nullptr);
}

TEST_F(TemplatePreloadTest, TheDatabasePathIsTheOneFixedWhenTheAddinLoaded)
{
    const std::wstring other = TempFile(L"其他.db3");
    // The same id P001 names 水泵B here but 水泵A in the fixture's database, so the family that gets
    // loaded tells which file was read.
    WriteDatabase(other, {{"水泵B", "PLUMBING_PUMP", "P001", "PlumbingPump"}});
    rask::testing::ProductTestApi::SetProductDbFilePath(other);
    // Confirms that the setting really changed. Otherwise the test would also pass if the setter
    // had no effect.
    ASSERT_EQ(tolv::TolvFilePathSettings::GetCurrentProductDBFilePath(), other);

    RunList("F:P001\n");

    ExpectCount(1);
    EXPECT_TRUE(HasFamily(L"水泵A"));
    EXPECT_FALSE(HasFamily(L"水泵B"));
}

TEST_F(TemplatePreloadTest, TheListGivesIdsTablesAndNamesInItsOrder)
{
    // V2 is inserted before V1, so the expected order can only come from the rows and not from
    // sorting the ids.
    WriteDatabase(DatabasePath(), {{"a1", "C", "A1", "Z"},
                                   {"v2", "C", "V2", "Valves"},
                                   {"Pump", "C", "PMP", "Z"},
                                   {"v1", "C", "V1", "Valves"},
                                   {"b2", "C", "B2", "Z"}});
    // This is 16777216 bytes. A list of exactly that size is still read, and one byte more makes
    // the command refuse it.
    const std::uintmax_t bound = 16 * 1024 * 1024;
    struct Case
    {
        const char* what;
        std::string bytes;
        std::uintmax_t size; // 0: the bytes as they are; else padded with NUL bytes to this size
        std::vector<std::wstring> ids;
    };
    // F:A1 gives A1 at once, N:Pump is held back, T:Valves expands in place to V2 and V1, and F:B2
    // gives B2. The held name then adds PMP at the end, although its line came second.
    const std::vector<std::wstring> mixed = {L"A1", L"V2", L"V1", L"B2", L"PMP"};
    // Only a capital F:, T: or N: at the very start of a line counts. The rest is taken as
    // written, so "F: A1" followed by two CRs keeps its blank and one CR, and "T:Valves " with a
    // trailing blank matches no table.
    const std::vector<Case> cases = {
        {"ids and tables at once, names last", "F:A1\nN:Pump\nT:Valves\nF:B2\n", 0, mixed},
        {"a last line without its line end", "F:A1\nN:Pump\nT:Valves\nF:B2", 0, mixed},
        {"CR LF lines and a byte-order mark",
         "\xEF\xBB\xBF"
         "F:A1\r\nN:Pump\r\nT:Valves\r\nF:B2\r\n",
         0, mixed},
        {"the prefix alone gives an empty id", "F:\n", 0, {L""}},
        {"a leading blank or a lower-case prefix", " F:A1\nf:A1\nt:Valves\nn:Pump\nX:A1\n\nA1\n", 0, {}},
        {"a name twice gives its id twice", "N:Pump\nF:A1\nN:Pump\n", 0, {L"A1", L"PMP", L"PMP"}},
        {"only one CR is dropped, nothing is trimmed",
         "F: A1\r\r\nF:A1 \nT:Valves \n",
         0,
         {L" A1\r", L"A1 "}},
        {"names and tables the table lacks", "N:pump\nT:valves\nT:\nN:\nF:A1\n", 0, {L"A1"}},
        {"a list at the bound is read", "F:A1\n", bound, {L"A1"}},
        {"a list over the bound is not", "F:A1\n", bound + 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one test on one fixture, so the recorders are emptied or replaced
        // before each case.
        m_progress->Clear();
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        m_warnings->Clear();
        const std::wstring path = WriteList(c.bytes);
        if (c.size != 0) {
            // Growing the file fills it with NUL bytes. They form a last line without a prefix,
            // which adds no id.
            fs::resize_file(testfiles::FsPath(path), c.size);
        }
        Run(path);
        EXPECT_EQ(ShownIds(), c.ids) << Join(ShownIds());
        EXPECT_EQ(BarMaximum(), static_cast<int>(c.ids.size()));
        // No row names a component file that the fixture wrote, so the ids appear in the bar but
        // nothing is loaded.
        ExpectCount(0);
        const bool refused = c.size > bound;
        bool warned = false;
        for (const std::wstring& warning : m_warnings->Texts()) {
            // Only a warning that contains the list's path counts, so other warnings do not affect
            // the check.
            warned = warned || warning.find(path) != std::wstring::npos;
        }
        EXPECT_EQ(warned, refused) << Join(m_warnings->Texts());
    }
}

TEST_F(TemplatePreloadTest, TheReadersRunOnTheRegisteredCommand)
{
    // Both texts hold single and double quotes, which would end an SQL literal early if they were
    // pasted into a statement. They are also stored in a row, so a reader has to find N8 by
    // matching them as plain data.
    const std::string hostileTable = "Va'l\"ves; DROP TABLE ComponentId; --";
    const std::string hostileName = "O'Brien\" OR 1=1 --";
    WriteDatabase(DatabasePath(), {{"Pump", "C", "N1", "Valves"},
                                   {"Pump", "C", "N2", "Valves"},
                                   {"Empty", "C", "", "Valves"},
                                   {"Empty", "C", std::nullopt, "Valves"},
                                   {"Empty", "C", "N5", "Other"},
                                   {"", "C", "N6", "Valves"},
                                   {std::nullopt, "C", "N7", "Valves"},
                                   {hostileName, "C", "N8", hostileTable}});
    // Takes the command that the add-in registered instead of building one, so the readers library
    // has to recognise an object created in another library.
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(kCommandId);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(s_environment->ReadIds(), nullptr);
    struct Case
    {
        std::string tableName;
        std::vector<std::wstring> names;
        std::vector<std::wstring> idsOfTable;
        std::vector<std::wstring> idsOfNames;
    };
    // For table Valves the rows with an empty or NULL id drop out, while N6 and N7 stay in spite
    // of their missing names. For the names, Pump gives N1, the first of its two rows, each time
    // it is asked for; Empty passes over two rows without an id and gives N5; Missing and the
    // empty name give nothing, although N6 has an empty name.
    const std::vector<Case> cases = {
        {"Valves",
         {L"Pump", L"Missing", L"Empty", L"", StringUtil::ToWString(hostileName), L"Pump"},
         {L"N1", L"N2", L"N6", L"N7"},
         {L"N1", L"N5", L"N8", L"N1"}},
        {hostileTable, {}, {L"N8"}, {}},
        {"Valves' OR '1'='1", {L"x' OR '1'='1"}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tableName);
        std::vector<std::wstring> idsOfTable;
        std::vector<std::wstring> idsOfNames;
        // False would mean that the cast to the preload's class failed, and the output vectors
        // would then say nothing about the readers.
        ASSERT_TRUE(s_environment->ReadIds()(command, StringUtil::ToWString(c.tableName), c.names, idsOfTable,
                                             idsOfNames));
        EXPECT_EQ(idsOfTable, c.idsOfTable) << Join(idsOfTable);
        EXPECT_EQ(idsOfNames, c.idsOfNames) << Join(idsOfNames);
    }
    // The table is still there, so the DROP TABLE inside the table name was not executed.
    EXPECT_EQ(SqliteTestFile(DatabasePath()).Tables(), QStringList{QStringLiteral("ComponentId")});
}

TEST_F(TemplatePreloadTest, IdsWithoutANameOrCodeAreSkipped)
{
    // E1 and E2 lack the code, E3 and E4 lack the name, each once as an empty text and once as
    // NULL. Only P002 is complete.
    WriteDatabase(DatabasePath(), {{"水泵A", "", "E1", "PlumbingPump"},
                                   {"水泵A", std::nullopt, "E2", "PlumbingPump"},
                                   {"", "PLUMBING_PUMP", "E3", "PlumbingPump"},
                                   {std::nullopt, "PLUMBING_PUMP", "E4", "PlumbingPump"},
                                   {"水泵B", "PLUMBING_PUMP", "P002", "PlumbingPump"}});

    // The fifth line continues a valid id with SQL text. It must match no row as a whole, so just
    // the last of the six ids loads.
    RunList("F:E1\nF:E2\nF:E3\nF:E4\nF:P002' OR '1'='1\nF:P002\n");

    ExpectCount(1);
    EXPECT_TRUE(HasFamily(L"水泵B"));
    EXPECT_FALSE(HasFamily(L"水泵A"));
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{L"LoadFamily:Name=水泵B CategoryCode=PLUMBING_PUMP"});
    // Skipped ids do not move the bar: the only value is 1, and the bar finishes at 1 of 6.
    EXPECT_EQ(m_progress->Values(), std::vector<int>{1});
    const std::vector<std::wstring> texts = ProgressTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"finished 1/6"), 1) << Join(texts);
}

TEST_F(TemplatePreloadTest, WithoutADatabaseEveryIdIsSkipped)
{
    struct Case
    {
        const char* what;
        std::string bytes; // empty: no file at all
    };
    const std::vector<Case> cases = {{"no file", ""},
                                     {"a file that is not a database", "not a database, just text\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        m_progress->Clear();
        // Clears the file left by SetUp or by the previous case; this overload does not throw when
        // there is no file to remove.
        fs::remove(testfiles::FsPath(DatabasePath()));
        if (!c.bytes.empty()) {
            testfiles::WriteBytes(DatabasePath(), c.bytes);
        }
        RunList("F:P001\nT:PlumbingPump\nN:水泵A\nF:F001\n");
        ExpectCount(0);
        // F: ids come straight from the list and are shown even without a database. The T: and N:
        // lines need a lookup, so they add nothing.
        EXPECT_EQ(ShownIds(), (std::vector<std::wstring>{L"P001", L"F001"}));
        EXPECT_TRUE(m_progress->Values().empty());
        EXPECT_TRUE(LogLines().empty());
        // A run that loads nothing must not leave an empty step in the undo list.
        EXPECT_TRUE(Document()->GetUndoStepNames().empty());
    }
}

TEST_F(TemplatePreloadTest, ACancelledDialogLoadsNothingAndLeavesNoUndoStep)
{
    // Something to redo, which the empty commit keeps.
    RunList("F:P001\n");
    // Undoing moves the loading step to the redo list. An ordinary change to the document would
    // discard it there, which makes it a probe for the cancelled run.
    ASSERT_TRUE(Document()->Undo());
    m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
    m_progress->Clear();

    Run(std::wstring());

    ExpectCount(0);
    EXPECT_TRUE(Document()->GetUndoStepNames().empty());
    // The step can still be redone, so the cancelled run changed nothing in the document.
    EXPECT_EQ(Document()->GetRedoStepNames(), std::vector<std::wstring>{kStepName});
    // The bar goes through its whole life even with no ids, from 0 to 0 and without any text or
    // value.
    EXPECT_EQ(ProgressTexts(), (std::vector<std::wstring>{L"created 0..0 ", L"started", L"finished 0/0",
                                                          L"released", L"destroyed"}))
        << Join(ProgressTexts());
    // The first record belongs to the run that prepared the redo step, so the cancelled dialog is
    // the last one.
    ASSERT_EQ(m_responder->Records().size(), 2u);
    EXPECT_EQ(m_responder->Records().back().title, L"选择要预先加载构件ID列表文件");
    EXPECT_EQ(m_responder->Records().back().text, L"TXT(*.txt)");
}

TEST_F(TemplatePreloadTest, WithoutATransactionNoDialogIsShown)
{
    rask::testing::HostTestApi::FailTransactionStartsAfter(Document(), 0, 1);

    // Calls the manager directly because Run would queue a dialog answer that nobody takes, and
    // its check for pending answers would then fail. The command still reports success although
    // its transaction could not start.
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));

    EXPECT_EQ(m_warnings->Count(L"opTransaction 为空"), 1);
    // The dialog, the notification and the bar all depend on the transaction, so none of them may
    // have left a record.
    EXPECT_TRUE(m_responder->Records().empty());
    EXPECT_TRUE(m_notifications->Records().empty());
    EXPECT_TRUE(m_progress->Events().empty());
}

// Components of a category that is not a product category load only under the one code that lets them.
TEST_F(TemplatePreloadTest, OnlyTheExemptCodeLoadsAComponentOfAnotherCategory)
{
    // The three categories share one table and differ only in their code: 16503000, the same
    // digits with a trailing blank, and 16503001. This shows that the code is compared exactly.
    UseLibrary(R"({"format": "tolv-category-library", "version": 1, "disciplines": {
          "A": {"code": "A", "name": "通用", "categories": {
            "1": {"code": "16503000", "tableName": "Generic", "properties": {}},
            "2": {"code": "16503000 ", "tableName": "Generic", "properties": {}},
            "3": {"code": "16503001", "tableName": "Generic", "properties": {}}}}}})");
    AddComponent(L"Generic", KefBuilder(L"通用构件")
                                 .Category(rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL)
                                 .Type(L"默认"));
    WriteDatabase(DatabasePath(), {{"通用构件", "16503001", "G1", "Generic"},
                                   {"通用构件", "16503000 ", "G2", "Generic"},
                                   {"通用构件", "16503000", "G3", "Generic"}});

    RunList("F:G1\nF:G2\n");
    ExpectCount(0);
    EXPECT_FALSE(HasFamily(L"通用构件"));
    // Both ids have a log line although neither was loaded, so the line stands for an attempt and
    // not for a success.
    EXPECT_EQ(LogLines().size(), 2u);

    // ExpectCount allows a single record, so the notification of the first run has to go before
    // the second.
    m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
    RunList("F:G3\n");
    ExpectCount(1);
    EXPECT_TRUE(HasFamily(L"通用构件"));
}

// Names and table names come from files a user may have been given: none reaches outside the product
// folder, though a component file lies where each would lead.
TEST_F(TemplatePreloadTest, NamesThatWouldLeaveTheProductFolderAreRefused)
{
    // PUMP points to an ordinary folder, while the other three codes have table names that climb
    // out of the product folder or down into a subfolder.
    UseLibrary(R"({"format": "tolv-category-library", "version": 1, "disciplines": {
          "A": {"code": "A", "name": "泵", "categories": {
            "1": {"code": "PUMP", "tableName": "PlumbingPump", "properties": {}},
            "2": {"code": "UP", "tableName": "../Outside", "properties": {}},
            "3": {"code": "SUB", "tableName": "PlumbingPump/Sub", "properties": {}},
            "4": {"code": "DOTS", "tableName": "..", "properties": {}}}}}})");
    // The product folder, without its trailing '/'.
    const fs::path product =
        testfiles::FsPath(tolv::TolvFilePathSettings::DefaultProductFolderPath()).parent_path();
    const KefBuilder outside = KefBuilder(L"外部泵").Category(C::BICU_PLUMBING_PUMP).Type(L"标准");
    // H1 and H3 would lead to the first file, H2 and H4 to the second and H5 to the third. Since
    // the files exist, a missing file cannot be the reason why those ids fail to load.
    for (const fs::path& file :
         {product.parent_path() / "Outside" / "外部泵.kef", product / "PlumbingPump" / "Sub" / "外部泵.kef",
          product.parent_path() / "外部泵.kef"}) {
        ASSERT_TRUE(outside.Write(StringUtil::ToWString(file.string())));
    }
    // All rows carry the harmless table name PlumbingPump, so for H3 to H5 the unusual folder can
    // come only from the category library, by way of the code.
    WriteDatabase(DatabasePath(), {{"../../Outside/外部泵", "PUMP", "H1", "PlumbingPump"},
                                   {"Sub/外部泵", "PUMP", "H2", "PlumbingPump"},
                                   {"外部泵", "UP", "H3", "PlumbingPump"},
                                   {"外部泵", "SUB", "H4", "PlumbingPump"},
                                   {"外部泵", "DOTS", "H5", "PlumbingPump"},
                                   {"..", "PUMP", "H6", "PlumbingPump"}});

    RunList("F:H1\nF:H2\nF:H3\nF:H4\nF:H5\nF:H6\n");

    ExpectCount(0);
    EXPECT_FALSE(HasFamily(L"外部泵"));
    // The family could have been registered under the name from the file or under the longer one
    // from the row, so both forms are checked.
    EXPECT_FALSE(HasFamily(L"../../Outside/外部泵"));
    EXPECT_FALSE(HasFamily(L"Sub/外部泵"));
    EXPECT_TRUE(Document()->GetUndoStepNames().empty());
}
