// Every saver of the host killed in a real child process (save_child): at each stage of the atomic writer,
// and at random moments of a loop saving two versions of a large document. The target always holds
// exactly the old or the new bytes, and the next save removes what a killed one left.
#include "HostTest.h"
#include "TestFiles.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FileSystem.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QXmlStreamReader>

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;
using rask::testing::HostTestApi;
using rask::testing::SaveKillStage;
using testfiles::ReadBytes;
using testfiles::Utf8;

// How a child ended. A child that crashes on another signal keeps killed false and exitCode -1, so
// it passes neither for a planned kill nor for a finished save.
struct ChildEnd
{
    bool killed = false;
    int exitCode = -1;
    std::string errors;
};

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Runs save_child with HOME as its home folder; killAt is "STAGE[:FILE]" or empty.
ChildEnd RunChild(const fs::path& home, const QStringList& saverArgs, const QString& killAt = QString())
{
    QStringList args;
    // The option has to precede the home folder: save_child looks for --kill-at in its first
    // argument only and counts the rest from there.
    if (!killAt.isEmpty()) {
        args << QStringLiteral("--kill-at") << killAt;
    }
    args << Q(home) << saverArgs;
    QProcess child;
    child.start(QString::fromUtf8(SAVE_CHILD), args);
    ChildEnd end;
    // A child that hangs is killed here, but killed stays false and exitCode -1, so the time limit
    // is never mistaken for the kill the test planned.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(10000);
        end.errors = "no end within two minutes";
        return end;
    }
    // On Unix, QProcess gives the signal's number as the exit code of a crashed process. Comparing
    // it with SIGKILL tells the planned kill from a crash such as SIGSEGV or SIGABRT.
    end.killed = child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
    end.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    end.errors = child.readAllStandardError().toStdString();
    return end;
}

// The temporary files of saves of the file name left anywhere below home.
std::set<fs::path> TempFileSet(const fs::path& home, const std::string& fileName)
{
    // Only the start of a name is compared, so whatever a save adds after this prefix still
    // matches. The whole tree is searched, because savers write to different folders below home.
    const std::string prefix = Utf8(rask::FileUtility::TempSaveName(StringUtil::ToWString(fileName)));
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            files.insert(entry.path());
        }
    }
    return files;
}

int TempFilesOf(const fs::path& home, const std::string& fileName)
{
    return static_cast<int>(TempFileSet(home, fileName).size());
}

// Checks the form of a report. An empty file fails, as does one whose last line is cut before its
// CR LF.
bool IsUtf8WithCrLfLines(const std::string& bytes)
{
    // Bytes that are not valid UTF-8 do not survive the way to a wide string and back unchanged,
    // so comparing the round trip finds a character cut in half.
    if (Utf8(StringUtil::ToWString(bytes)) != bytes || bytes.size() < 2 ||
        bytes.substr(bytes.size() - 2) != "\r\n") {
        return false;
    }
    // Looks at the byte before each line feed: in "a\nb\r\n" the first one, at 1, follows 'a', so
    // the result is false. The test for 0 keeps the index from going below the start.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r') {
            return false;
        }
    }
    return true;
}

// A validation point's input of more than one write part of the atomic writer, with characters that the
// record escapes.
std::wstring PointInput(int version)
{
    std::wstring input;
    for (int i = 0; i < 4000; ++i) {
        // A line for version 2 starts with "第2版", the text ExpectReplayReport looks for. At about
        // 22 bytes of UTF-8 a line, the 4000 lines come to some 87 KB. They end in a line feed
        // alone, which an XML reader hands back unchanged.
        input += L"第" + std::to_wstring(version) + L"版 <&>\"'\t行" + std::to_wstring(i) + L"\n";
    }
    return input;
}

// These paths are relative to the test's home folder. Those below tmp/, and the point record, are
// not passed to the child: they must match the names the savers choose themselves. J_1.xml belongs
// to J.journal and to the step number 1 that the child runs.
const fs::path kDocument = "项目/模型.vem";
const fs::path kComponent = "族/水泵.kef";
const fs::path kMerged = "合并/水泵.kef";
const fs::path kToolSaved = "改名/水泵.kef";
const fs::path kFullReport = "tmp/批量加载族文件_full.txt";
const fs::path kErrorReport = "tmp/批量加载族文件_error.txt";
const fs::path kRenameLog = "tmp/修改族文件 .txt";
const fs::path kPointJournal = "记录/J.journal";
const fs::path kPointRecord = "记录/validator/J_1.xml";
const fs::path kReplayJournal = "回放/J.journal";
const fs::path kReplayReport = "回放/results/replay-report.txt";
const fs::path kImage = "图像/视图.png";
const fs::path kStreamed = "导出/属性.json";
const fs::path kExport = "导出/类别属性.json";
// Used both to fill the configuration and to check it: ExpectConfig expects this many records and
// the one the child sets.
constexpr int kConfigRecords = 4000;

// One saver: what its saves need in home, the child's arguments for a save of version 1 or 2, the file
// it replaces, and what a file of either version must hold beyond its bytes.
struct Saver
{
    // Becomes part of a test name, where GoogleTest allows only letters, digits and underscores.
    const char* name;
    fs::path target;
    // Called once per test, before the first child. It returns void because the ASSERT macros need
    // that, so the caller has to ask HasFatalFailure.
    void (*prepare)(const fs::path& home);
    // Must give the same save for the same version each time: the test saves version 1 twice and
    // compares the bytes.
    QStringList (*args)(const fs::path& home, int version);
    // Gets the version the file should hold. Savers whose two versions differ only in ways not
    // checked here ignore it, as the test compares the bytes as well.
    void (*expectParses)(const fs::path& file, int version);
};

void PrepareDocuments(const fs::path& home)
{
    fs::create_directories(home / kDocument.parent_path());
    for (int version : {1, 2}) {
        rask::testing::SceneBuilder scene(L"版本" + std::to_wstring(version));
        scene.AddLevel(L"一层", 1000.0 * version);
        // Version 1 gets 1200 elements and version 2 gets 1400, so the two files differ in size as
        // well as in the level's height. The test process saves these sources itself, where no
        // kill is planned.
        scene.AddManyElements(1000 + 200 * version, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(
            scene.GetDocument(), Wide((home / ("source" + std::to_string(version) + ".vem"))), error))
            << Utf8(error);
    }
}

void PrepareComponents(const fs::path& home)
{
    fs::create_directories(home / kComponent.parent_path());
    for (int version : {1, 2}) {
        rask::testing::KefBuilder kef(L"水泵");
        kef.Category(tolv::TolvCategoryUniIdentities::BICU_PLUMBING_PUMP);
        // 500 types for version 1 and 700 for version 2, each type carrying its own number as its
        // DN value.
        for (int i = 0; i < 200 * version + 300; ++i) {
            kef.Type(L"DN" + std::to_wstring(i), {{L"DN", std::to_wstring(i)}});
        }
        ASSERT_TRUE(kef.Write(Wide((home / ("source" + std::to_string(version) + ".kef")))));
    }
}

// Component files as PrepareComponents makes them, and a 2D symbol file.
void PrepareMerge(const fs::path& home)
{
    // A failed ASSERT in there ends only that function, and this one goes on. The test stops at
    // its own check after prepare.
    PrepareComponents(home);
    fs::create_directories(home / kMerged.parent_path());
    fs::create_directories(home / kToolSaved.parent_path());
    ASSERT_TRUE(rask::testing::KefBuilder(L"泵平面").Write(Wide(home / "symbol.kef")));
}

void ExpectDocument(const fs::path& file, rask::DocumentKind kind)
{
    std::wstring error;
    // The start value equals the kind expected of a project, so the comparison alone would not
    // notice a read that left it alone. The check of the returned value does.
    rask::DocumentKind read = rask::DocumentKind::Project;
    EXPECT_TRUE(rask::IDocumentManager::ReadDocumentKind(Wide(file), read, error)) << Utf8(error);
    EXPECT_EQ(read, kind);
    EXPECT_NE(rask::IDocumentManager::ReadDocumentFile(Wide(file), error), nullptr) << Utf8(error);
}

void PrepareConfig(const fs::path& home)
{
    std::string records;
    for (int i = 0; i < kConfigRecords; ++i) {
        // Lines such as "记录.7=7". The child points the host's configuration folder at config/
        // below home, so its save has to carry all of these along with its own record.
        records += "记录." + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    testfiles::WriteBytes(Wide((home / "config/behavior.cfg")), records);
}

void ExpectConfig(const fs::path& file, int version)
{
    int lines = 0;
    bool found = false;
    for (const std::wstring& line : StringUtil::SplitString(StringUtil::ToWString(ReadBytes(file)), L'\n')) {
        // The text after the last line feed is an empty part, not a record.
        if (line.empty()) {
            continue;
        }
        ++lines;
        const std::size_t eq = line.find(L'=');
        int value = 0;
        // A line cut before its '=' ends the check here. A file that stops between two lines
        // passes this point and is caught by the count below.
        ASSERT_TRUE(eq != std::wstring::npos && StringUtil::ToInt(line.substr(eq + 1), value)) << Utf8(line);
        found = found || (line.substr(0, eq) == L"保存测试.值" && value == version);
    }
    EXPECT_TRUE(found);
    // 4000 prepared records and the child's one. Its first save adds that record and later ones
    // update it, so the count is 4001 for either version.
    EXPECT_EQ(lines, kConfigRecords + 1);
}

// Components whose files are missing: each is a line of both reports.
void PrepareBatch(const fs::path& home)
{
    for (int version : {1, 2}) {
        rask::testing::DatasetBuilder dataset;
        // The names run from 泵1-0.kef to 泵1-2499.kef for version 1. No such file is written, and
        // the version in the name is what sets the reports of the two versions apart.
        for (int i = 0; i < 2500; ++i) {
            dataset.Component(tolv::TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, L"PlumbingPump",
                              L"泵" + std::to_wstring(version) + L"-" + std::to_wstring(i) + L".kef",
                              {{L"标准", L""}});
        }
        ASSERT_TRUE(dataset.Write(Wide((home / ("dataset" + std::to_string(version) + ".json")))));
    }
    // Names the category the components above were given. The list and the empty product folder
    // serve both versions; only the dataset changes.
    testfiles::WriteBytes(Wide((home / "list.txt")), "PlumbingPump\n");
    fs::create_directories(home / "product");
}

// Shared by the two report savers, since one batch run writes both files.
QStringList BatchArgs(const fs::path& home, int version)
{
    return QStringList{"batch", Q(home / "product"),
                       Q(home / ("dataset" + std::to_string(version) + ".json")), Q(home / "list.txt")};
}

void ExpectReport(const fs::path& file, const std::string& start, int version)
{
    const std::string bytes = ReadBytes(file);
    EXPECT_TRUE(IsUtf8WithCrLfLines(bytes));
    // rfind from position 0 can match only at the very start, so this asks whether the report
    // begins with its heading.
    EXPECT_EQ(bytes.rfind(start, 0), 0u) << bytes.substr(0, 200);
    // For version 2 this looks for "泵2-2499.kef", a name the version 1 dataset does not have, so a
    // report of the wrong version fails too.
    EXPECT_NE(bytes.find(Utf8(L"泵" + std::to_wstring(version) + L"-2499.kef")), std::string::npos);
}

void PrepareInputs(const fs::path& home)
{
    for (int version : {1, 2}) {
        testfiles::WriteBytes(Wide((home / ("input" + std::to_string(version) + ".txt"))),
                              Utf8(PointInput(version)));
    }
    // Only the replay saver reads this journal. The failing point in its report comes from the
    // child, not from this text.
    testfiles::WriteBytes(Wide((home / kReplayJournal)), "echo 回放\n");
}

void ExpectPointRecord(const fs::path& file, int version)
{
    QXmlStreamReader xml(QByteArray::fromStdString(ReadBytes(file)));
    std::wstring input;
    // atEnd also turns true after an error, so a record that is cut short ends the loop and is
    // reported by hasError below.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("input")) {
            // Gives the text with its escapes resolved, so it can be compared directly with the
            // input that was recorded.
            input = xml.readElementText().toStdWString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(input, PointInput(version));
}

void ExpectReplayReport(const fs::path& file, int version)
{
    const std::string bytes = ReadBytes(file);
    EXPECT_TRUE(IsUtf8WithCrLfLines(bytes));
    EXPECT_NE(bytes.find(Utf8(L"第" + std::to_wstring(version) + L"版")), std::string::npos);
    const std::string last = "1 points, 1 failed\r\n";
    // The last line has 20 bytes. For a shorter report min keeps the start of substr at 0, where a
    // plain subtraction would wrap round and make substr throw.
    EXPECT_EQ(bytes.substr(bytes.size() - std::min(bytes.size(), last.size())), last);
}

// Lines "[", then "{"version": V, "row": I}," for every row, then "]": a whole file or none.
void ExpectStreamed(const fs::path& file, int version)
{
    const std::string bytes = ReadBytes(file);
    ASSERT_EQ(bytes.rfind("[\n", 0), 0u);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "]\n");
    // The child ends its other rows with "},", so only the last one matches: row 9999 for version
    // 1 and 19999 for version 2.
    const std::string lastRow = "{\"version\": " + std::to_string(version) +
                                ", \"row\": " + std::to_string(10000 * version - 1) + "}\n";
    EXPECT_NE(bytes.find(lastRow), std::string::npos);
}

// The version has no name here because both versions make an image of the same size; which one it
// is shows in the byte comparison.
void ExpectImage(const fs::path& file, int)
{
    QImage image;
    ASSERT_TRUE(image.load(Q(file), "PNG"));
    EXPECT_EQ(image.size(), QSize(1600, 1200));
}

// The export's array: one entry per leaf of the version, each of that version and with its code.
void ExpectExport(const fs::path& file, int version)
{
    Json::Value array;
    ASSERT_TRUE(Json::Reader().parse(ReadBytes(file), array, false));
    ASSERT_TRUE(array.isArray());
    // 300 entries for version 1 and 400 for version 2, the number of leaf categories the child
    // sets up for each.
    ASSERT_EQ(array.size(), 200u + 100u * static_cast<unsigned>(version));
    for (const Json::Value& entry : array) {
        // The child's loopback server puts the version into each reply, so this value has come
        // through the whole export.
        EXPECT_EQ(entry["version"].asInt(), version);
        EXPECT_TRUE(entry["categoryCode"].isString());
    }
}

// The rename log: its heading, one line per file of the version and, last, the pump's one row.
void ExpectRenameLog(const fs::path& file, int version)
{
    // The split is at the line feed, so the carriage return stays at the end of each line and
    // belongs to the texts compared below.
    std::vector<std::wstring> lines = StringUtil::SplitString(StringUtil::ToWString(ReadBytes(file)), L'\n');
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"修改的文件:\r");
    // Counts the lines ending in ".kef" and a carriage return. The size test asks for at least one
    // character before these five and keeps size() - 5 from wrapping on a short line.
    const auto files = std::count_if(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.size() > 5 && line.compare(line.size() - 5, 5, L".kef\r") == 0;
    });
    // 200 files for version 1 and 300 for version 2, the same sum that the rename_log row of
    // kSavers passes to the child.
    EXPECT_EQ(files, 100 * version + 100);
    EXPECT_EQ(
        lines.back().rfind(tolv::TolvCategoryUniIdentities::BICU_PLUMBING_PUMP.GetGuidString() + L" ", 0),
        0u);
}

// The rows copy the paths defined above while the program starts. Objects of one source file are
// initialised in the order they are defined, so those paths must stay above this table. A test
// parameter is an index into it.
const Saver kSavers[] = {
    {"document", kDocument, PrepareDocuments,
     [](const fs::path& home, int version) {
         // The "1" is the number of saves, after which the child exits with 0. A 0 here would make
         // it save until killed.
         return QStringList{"document", Q(home / kDocument), "1",
                            Q(home / ("source" + std::to_string(version) + ".vem"))};
     },
     [](const fs::path& file, int) { ExpectDocument(file, rask::DocumentKind::Project); }},
    {"component_file", kComponent, PrepareComponents,
     [](const fs::path& home, int version) {
         return QStringList{"document", Q(home / kComponent), "1",
                            Q(home / ("source" + std::to_string(version) + ".kef"))};
     },
     [](const fs::path& file, int) {
         ExpectDocument(file, rask::DocumentKind::Family);
         std::wstring error;
         EXPECT_TRUE(rask::testing::ProductTestApi::ParseComponentFile(Wide(file), error)) << Utf8(error);
     }},
    {"merged_component", kMerged, PrepareMerge,
     [](const fs::path& home, int version) {
         return QStringList{"merge", Q(home / kMerged),
                            Q(home / ("source" + std::to_string(version) + ".kef")), Q(home / "symbol.kef")};
     },
     [](const fs::path& file, int) {
         std::wstring error;
         rask::OwnerPtr<rask::IDocument> document =
             rask::IDocumentManager::ReadDocumentFile(Wide(file), error);
         ASSERT_TRUE(document) << Utf8(error);
         const std::vector<rask::IFamily*> families = rask::IFamily::GetAllFamilies(document.get());
         ASSERT_EQ(families.size(), 1u);
         // Both versions merge the same symbol file into different components, so either must end
         // up with one 2D symbol.
         EXPECT_EQ(families.front()->Get2DSymbols().size(), 1u);
     }},
    {"tool_document", kToolSaved, PrepareMerge,
     [](const fs::path& home, int version) {
         return QStringList{"toolsave", Q(home / kToolSaved),
                            Q(home / ("source" + std::to_string(version) + ".kef"))};
     },
     [](const fs::path& file, int) {
         ExpectDocument(file, rask::DocumentKind::Family);
         std::wstring error;
         EXPECT_TRUE(rask::testing::ProductTestApi::ParseComponentFile(Wide(file), error)) << Utf8(error);
     }},
    {"rename_log", kRenameLog, [](const fs::path& home) { fs::create_directories(home / "tmp"); },
     [](const fs::path& home, int version) {
         // The child removes this folder and writes the files afresh with the old category name,
         // so each run has the same renames to log.
         return QStringList{"rename", Q(home / "改名日志"), QString::number(100 * version + 100)};
     },
     ExpectRenameLog},
    {"behavior_config", "config/behavior.cfg", PrepareConfig,
     [](const fs::path&, int version) {
         // No path is needed: the child finds the configuration through its home folder.
         return QStringList{"config", QString::number(version)};
     },
     ExpectConfig},
    {"batch_full_report", kFullReport, PrepareBatch, BatchArgs,
     [](const fs::path& file, int version) {
         ExpectReport(file, Utf8(L"总共找到 1 个category\r\n"), version);
     }},
    {"batch_error_report", kErrorReport, PrepareBatch, BatchArgs,
     [](const fs::path& file, int version) {
         ExpectReport(file, Utf8(L"加载不成功的kef和创建失败的输出如下：\r\n"), version);
     }},
    {"point_record", kPointRecord, PrepareInputs,
     [](const fs::path& home, int version) {
         return QStringList{"point", Q(home / kPointJournal),
                            Q(home / ("input" + std::to_string(version) + ".txt"))};
     },
     ExpectPointRecord},
    {"replay_report", kReplayReport, PrepareInputs,
     [](const fs::path& home, int version) {
         return QStringList{"report", Q(home / kReplayJournal),
                            Q(home / ("input" + std::to_string(version) + ".txt")), Q(home / kReplayReport)};
     },
     ExpectReplayReport},
    {"stream_save", kStreamed,
     [](const fs::path& home) { fs::create_directories(home / kStreamed.parent_path()); },
     [](const fs::path& home, int version) {
         return QStringList{"stream", Q(home / kStreamed), QString::number(version)};
     },
     ExpectStreamed},
    {"canvas_image", kImage,
     [](const fs::path& home) { fs::create_directories(home / kImage.parent_path()); },
     [](const fs::path& home, int version) {
         // 5000 boxes for version 1 and 6000 for version 2. The count also starts the child's
         // number sequence for the layout, so a version draws the same scene on each run.
         return QStringList{"image", Q(home / kImage), QString::number(4000 + 1000 * version)};
     },
     ExpectImage},
    {"category_export", kExport,
     [](const fs::path& home) { fs::create_directories(home / kExport.parent_path()); },
     [](const fs::path& home, int version) {
         return QStringList{"export", Q(home / kExport), QString::number(version)};
     },
     ExpectExport},
};

// PartWritten is reached only by a save of more than one write part, which is why the prepared
// inputs are large. AfterRename is the one stage at which the target already holds the new bytes.
const SaveKillStage kStages[] = {SaveKillStage::PartWritten, SaveKillStage::BeforeSync,
                                 SaveKillStage::BeforeRename, SaveKillStage::AfterRename};

} // namespace

class CrashSafeSaveTest : public HostTest
{};

// The parameter is the saver's index in kSavers and the stage to kill it at.
class SaverStageTest : public CrashSafeSaveTest,
                       public ::testing::WithParamInterface<std::tuple<std::size_t, SaveKillStage>>
{};

// The saver writes version 2, then version 1 (the old bytes); a child saving version 2 is killed at the
// stage. Before the rename the target keeps the old bytes and the temporary file stays behind; after it
// the target holds the new ones. The next save of the target leaves no temporary file.
TEST_P(SaverStageTest, KilledSaveLeavesTheOldOrTheNewFileAndTheNextSaveRemovesWhatItLeft)
{
    const Saver& saver = kSavers[std::get<0>(GetParam())];
    const SaveKillStage stage = std::get<1>(GetParam());
    const fs::path home = TempPath();
    const fs::path target = home / saver.target;
    const std::string fileName = saver.target.filename().string();
    saver.prepare(home);
    ASSERT_FALSE(HasFatalFailure());

    const auto save = [&](int version, const QString& killAt = QString()) {
        return RunChild(home, saver.args(home, version), killAt);
    };
    // Both versions are first saved undisturbed, to learn their bytes. Version 1 comes second so
    // that it is what the target holds when the killed save begins.
    ChildEnd end = save(2);
    ASSERT_EQ(end.exitCode, 0) << end.errors;
    const std::string newBytes = ReadBytes(target);
    end = save(1);
    ASSERT_EQ(end.exitCode, 0) << end.errors;
    const std::string oldBytes = ReadBytes(target);
    // With equal bytes the checks below could not tell an old file from a new one.
    ASSERT_NE(oldBytes, newBytes);
    ASSERT_EQ(TempFilesOf(home, fileName), 0);

    // Only this target's save is killed: the batch writes two reports.
    end = save(2, QString::fromStdWString(HostTestApi::SaveKillStageName(stage)) + ":" +
                      QString::fromStdString(fileName));
    // A save that never came to the stage exits normally with 0 and fails here, so a saver whose
    // file is too small for PartWritten does not pass unnoticed.
    ASSERT_TRUE(end.killed) << "exit " << end.exitCode << ": " << end.errors;
    const bool renamed = stage == SaveKillStage::AfterRename;
    EXPECT_TRUE(ReadBytes(target) == (renamed ? newBytes : oldBytes))
        << "the target holds neither the " << (renamed ? "new" : "old") << " bytes";
    saver.expectParses(target, renamed ? 2 : 1);
    // The rename turns the temporary file into the target, so none is left after it. A child
    // killed earlier had no chance to remove its own.
    EXPECT_EQ(TempFilesOf(home, fileName), renamed ? 0 : 1);

    // Saving version 1 again works for either outcome: it replaces the new bytes after a late kill
    // and rewrites the old ones after an early kill.
    end = save(1);
    ASSERT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_TRUE(ReadBytes(target) == oldBytes);
    EXPECT_EQ(TempFilesOf(home, fileName), 0);
}

// Combines the 13 savers with the 4 stages into 52 tests. A row added to kSavers or a stage added
// to kStages joins them without a change here.
INSTANTIATE_TEST_SUITE_P(EverySaverAtEveryStage, SaverStageTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kSavers)),
                                            ::testing::ValuesIn(kStages)),
                         [](const ::testing::TestParamInfo<SaverStageTest::ParamType>& info) {
                             std::string stage =
                                 Utf8(HostTestApi::SaveKillStageName(std::get<1>(info.param)));
                             for (char& c : stage) {
                                 // Test names may not contain a hyphen, so the stage
                                 // "part-written" of the saver "document" gives
                                 // "document_part_written".
                                 c = c == '-' ? '_' : c;
                             }
                             return std::string(kSavers[std::get<0>(info.param)].name) + "_" + stage;
                         });

// The kill is planned for the next save alone: one written in a single part never reaches the stage, and
// the save after it, large enough, is not killed either.
TEST_F(CrashSafeSaveTest, AKillAtAStageTheNextSaveNeverReachesIsDroppedWithThatSave)
{
    const fs::path home = TempPath();
    PrepareDocuments(home);
    ASSERT_FALSE(HasFatalFailure());
    rask::testing::SceneBuilder small(L"小");
    std::wstring error;
    ASSERT_TRUE(
        rask::IDocumentManager::Get()->SaveDocument(small.GetDocument(), Wide(home / "small.vem"), error))
        << Utf8(error);

    // The child saves twice to the same target, first the small document and then the large one.
    // The stage comes without a file name, so the plan is not tied to a target.
    const ChildEnd end =
        RunChild(home, {"document", Q(home / kDocument), "2", Q(home / "small.vem"), Q(home / "source2.vem")},
                 QStringLiteral("part-written"));
    ASSERT_EQ(end.exitCode, 0) << end.errors;
    // Holds because saving a document read from a file gives that file's bytes again. It shows
    // that the second save went through whole.
    EXPECT_EQ(ReadBytes(home / kDocument), ReadBytes(home / "source2.vem"));
    EXPECT_EQ(TempFilesOf(home, kDocument.filename().string()), 0);
}

// A child saves two versions of a document of a few MiB in turn over the first; once it has read them it
// is killed after a random delay, again and again (30 times, or for 20 s). Each time the file is one
// version or the other, whole.
TEST_F(CrashSafeSaveTest, ADocumentKilledAtRandomMomentsOfASaveLoopIsAlwaysOneOfItsVersions)
{
    const fs::path home = TempPath();
    std::string versions[2];
    // Starts at 1 so that the range of delays is never just 0, even if both saves take less than a
    // millisecond.
    qint64 saveMs = 1;
    for (int version : {0, 1}) {
        rask::testing::SceneBuilder scene(L"大" + std::to_wstring(version));
        scene.AddManyElements(15000 + 4000 * version, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        const fs::path source = home / ("source" + std::to_string(version) + ".vem");
        std::wstring error;
        QElapsedTimer saving;
        saving.start();
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(scene.GetDocument(), Wide(source), error))
            << Utf8(error);
        saveMs = std::max<qint64>(saveMs, saving.elapsed());
        versions[version] = ReadBytes(source);
        // The same bytes read the same: a file found equal to a version reads as it does.
        ASSERT_NE(rask::IDocumentManager::ReadDocumentFile(Wide(source), error), nullptr) << Utf8(error);
    }
    ASSERT_GT(versions[0].size(), 2u * 1024 * 1024);
    fs::create_directories(home / "out");
    const fs::path target = home / "out/模型.vem";
    // The target must hold a version from the start, as the first child may be killed before its
    // first save has replaced anything.
    fs::copy_file(home / "source0.vem", target);

    const unsigned seed = std::random_device()();
    // Shows the seed with any failure below, so the same delays can be drawn again. Where in a
    // save a delay falls still depends on the machine.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to about three saves long, whatever the build's speed.
    std::uniform_int_distribution<int> delayMs(0, static_cast<int>(3 * saveMs));
    constexpr int kKills = 30;
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    int midSave = 0;
    int found[2] = {0, 0};
    std::set<fs::path> tempFiles;
    // The time is looked at only between kills, so a round that has begun is finished even past
    // the 20 seconds.
    while (kills < kKills && clock.elapsed() < 20000) {
        QProcess child;
        // The count 0 makes the child save until it is killed. It starts with version 1 of the
        // sources, as the target first holds version 0.
        child.start(QString::fromUtf8(SAVE_CHILD),
                    {Q(home), "document", Q(target), "0", Q(home / "source1.vem"), Q(home / "source0.vem")});
        // It says when it has read the documents and starts saving.
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        ASSERT_EQ(child.readLine().toStdString(), "saving\n") << child.readAllStandardError().toStdString();
        // Serves as the delay, but returns early if the child ends by itself, which the next check
        // then reports with the child's errors.
        child.waitForFinished(delayMs(random));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ++kills;
        // A temporary file that was not there before: this child was killed in the middle of a save.
        const std::set<fs::path> left = TempFileSet(home, "模型.vem");
        // includes is true when nothing in left is new, and needs both ranges sorted, as sets are.
        // With {a} before, finding {b} counts 1, while {a} or an empty set counts 0, because a
        // later save may have removed the older file.
        midSave += std::includes(tempFiles.begin(), tempFiles.end(), left.begin(), left.end()) ? 0 : 1;
        tempFiles = left;
        const std::string bytes = ReadBytes(target);
        ASSERT_TRUE(bytes == versions[0] || bytes == versions[1])
            << "kill " << kills << ": " << bytes.size() << " bytes, neither version";
        ++found[bytes == versions[0] ? 0 : 1];
    }
    // These numbers go into the test's report without being checked: how many kills land in the
    // middle of a save is up to chance.
    RecordProperty("kills", kills);
    RecordProperty("killed_mid_save", midSave);
    RecordProperty("first_version_found", found[0]);
    RecordProperty("second_version_found", found[1]);
    // Fewer under the sanitizers, whose child takes a second or two to read the documents.
    EXPECT_GE(kills, 3);
    // One undisturbed save after all the kills has to replace the target and clear away what the
    // last killed child may have left.
    const ChildEnd end = RunChild(home, {"document", Q(target), "1", Q(home / "source1.vem")});
    ASSERT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_TRUE(ReadBytes(target) == versions[1]);
    EXPECT_EQ(TempFilesOf(home, "模型.vem"), 0);
}
