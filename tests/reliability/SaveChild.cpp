// The child process of the save tests: it performs one saver's save (or saves documents in a loop until
// it is killed), optionally killed by the host's failure injection at a stage of its next save.
//
//   save_child [--kill-at STAGE[:FILE]] HOME SAVER ARGS...
//
// HOME holds the child's temporary (tmp/), configuration (config/) and host (host/) folders, as a host
// test's own folder does. The savers:
//   document TARGET COUNT SOURCE...   reads each SOURCE and saves them in turn to TARGET, COUNT saves in
//                                     all (0: until killed)
//   config VALUE                      sets the configuration record "保存测试.值" to VALUE
//   batch PRODUCT DATASET LIST        runs the batch load of the add-in on the product folder, its
//                                     reports going to HOME/tmp/
//   point JOURNAL INPUT               records one validation point of JOURNAL whose input is the text of
//                                     the file INPUT
//   report JOURNAL INPUT REPORT       replays JOURNAL with one failing point of that input, then writes
//                                     the replay report to REPORT
//   stream FILE VERSION               writes 10000 * VERSION rows of text through a stream save
//   image FILE COUNT                  saves an off-screen image of COUNT boxes laid out from COUNT
//   export TARGET VERSION             exports the category properties of 200 + 100 x VERSION leaf
//                                     categories from a loopback server of the child's own to TARGET
//   rename FOLDER COUNT               writes COUNT component files afresh into FOLDER and renames their
//                                     category element, the rename log going to HOME/tmp/
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IBehaviorConfig.h"
#include "rask/ICanvas.h"
#include "rask/ICommandManager.h"
#include "rask/IConfigRecord.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IJournalValidator.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvMergeFamilyUtils.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/JournalControl.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/LoopbackHttpServer.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/ScriptedResponder.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ServiceTestApi.h"

#include <QDialog>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

using rask::StringUtil;
using rask::testing::HostTestApi;

namespace {

constexpr const wchar_t* kConfigKey = L"保存测试.值";
constexpr const wchar_t* kPointValidator = L"保存测试验证器";

std::wstring Wide(const char* text)
{
    return StringUtil::ToWString(text);
}

int Fail(const std::wstring& why)
{
    std::fprintf(stderr, "%s\n", StringUtil::ToString(why).c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: save_child [--kill-at STAGE[:FILE]] HOME document|config|batch|point|report|"
                         "image|stream|export|rename ARGS...\n");
    return 2;
}

bool ReadText(const char* path, std::wstring& text)
{
    std::string bytes;
    if (!rask::FileUtility::ReadAll(Wide(path), bytes, 16 * 1024 * 1024)) {
        return false;
    }
    text = StringUtil::ToWString(bytes);
    return true;
}

// Writes a short text beside the point's name (its ".xml" made ".txt"); every result matches.
class PointValidator final : public rask::IJournalValidator
{
public:
    std::wstring GetName() const override { return kPointValidator; }
    std::wstring GetDescription() const override { return L"保存测试"; }
    void SetValidatorInput(const std::wstring& input) override { m_input = input; }
    std::wstring GetValidatorInput() const override { return m_input; }
    bool GenerateOutputResult(const std::wstring& outputFile) override
    {
        std::wstring name = outputFile;
        const std::size_t xml = name.find(L".xml");
        if (xml == std::wstring::npos) {
            return false;
        }
        name.replace(xml, 4, L".txt");
        std::ofstream(StringUtil::ToString(name), std::ios::binary) << "made\n";
        return true;
    }
    bool Compare(const std::wstring&, const std::wstring&, std::wstring&) override { return true; }

private:
    std::wstring m_input;
};

int SaveDocuments(int argc, char** argv)
{
    if (argc < 3) {
        return Usage();
    }
    const std::wstring target = Wide(argv[0]);
    long left = std::strtol(argv[1], nullptr, 10);
    std::vector<rask::OwnerPtr<rask::IDocument>> documents;
    std::wstring error;
    for (int i = 2; i < argc; ++i) {
        documents.push_back(rask::IDocumentManager::ReadDocumentFile(Wide(argv[i]), error));
        if (!documents.back()) {
            return Fail(error);
        }
    }
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (std::size_t next = 0;; next = (next + 1) % documents.size()) {
        if (!rask::IDocumentManager::Get()->SaveDocument(documents[next].get(), target, error)) {
            return Fail(error);
        }
        if (left > 0 && --left == 0) {
            return 0;
        }
    }
}

int SaveConfig(int argc, char** argv)
{
    if (argc != 1) {
        return Usage();
    }
    const int value = static_cast<int>(std::strtol(argv[0], nullptr, 10));
    rask::IBehaviorConfig* config = rask::IBehaviorConfig::Get();
    const bool saved = config->HasConfigRecord(kConfigKey)
                           ? config->UpdateConfigRecord(kConfigKey, value)
                           : config->AddConfigRecord(rask::IConfigRecord::Create(kConfigKey, value));
    return saved ? 0 : Fail(L"the record was not set");
}

// Merges a 2D symbol file into a component file, written to the target.
int MergeSymbols(int argc, char** argv)
{
    if (argc != 3) {
        return Usage();
    }
    tolv::Tolv2DFamilyInfo info;
    info.Plan = Wide(argv[2]);
    const std::wstring target = Wide(argv[0]);
    return tolv::TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵", Wide(argv[1]), &info, target) ==
                   target
               ? 0
               : Fail(L"the merge wrote nothing");
}

// Opens the source as a tool document and saves it to the target.
int SaveToolDocument(int argc, char** argv)
{
    if (argc != 2) {
        return Usage();
    }
    rask::DocumentErrorRecord record;
    rask::IDocument* document = rask::IDocumentManager::Get()->OpenDocument(
        Wide(argv[1]), rask::DocumentLoadOptions(false, false, true, false, false, false, 65535, L"", true),
        record, nullptr, nullptr);
    if (!document) {
        return Fail(record.message);
    }
    return document->Save(Wide(argv[0]), nullptr, record) ? 0 : Fail(record.message);
}

int RunBatch(int argc, char** argv)
{
    if (argc != 3) {
        return Usage();
    }
    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    if (!error.empty()) {
        return Fail(error);
    }
    rask::testing::ProductTestApi::SetProductFolderPath(Wide(argv[0]));
    rask::testing::ProductTestApi::SetDatasetFilePath(Wide(argv[1]));
    rask::testing::SceneBuilder scene(L"批量");
    scene.AddLevel(L"楼层 1", 0.0);
    scene.ClearUndoHistory();
    rask::testing::ScriptedResponder responder;
    responder.AnswerOpenFile(Wide(argv[2]));
    // The tool opens its error report with the desktop's program: recorded, not launched.
    rask::testing::OpenedUrlRecorder opened;
    if (!rask::ICommandManager::Get()->RunCommand(L"loadFamiliesAndLayout")) {
        return Fail(L"the command did not run");
    }
    return opened.OpenedFiles().empty() ? Fail(L"no report was written") : 0;
}

int RecordPoint(int argc, char** argv)
{
    std::wstring input;
    if (argc != 2 || !ReadText(argv[1], input)) {
        return Usage();
    }
    const PointValidator validator;
    if (!rask::testing::JournalControl::StartRecording(Wide(argv[0]))) {
        return Fail(L"the journal cannot be recorded");
    }
    const rask::testing::ValidateStepResult step =
        rask::testing::JournalControl::RunValidateStep(1, kPointValidator, input, std::wstring());
    rask::testing::JournalControl::StopRecording();
    return step.ok ? 0 : Fail(step.message);
}

int WriteReport(int argc, char** argv)
{
    std::wstring input;
    if (argc != 3 || !ReadText(argv[1], input)) {
        return Usage();
    }
    const std::wstring journal = Wide(argv[0]);
    const std::wstring results =
        rask::FilePath::Combine(rask::FilePath::GetDirectoryName(journal), L"results");
    if (!rask::testing::JournalControl::StartReplaying(journal, results)) {
        return Fail(L"the journal cannot be replayed");
    }
    // No validator has the name: the point fails, and the report says so.
    rask::testing::JournalControl::RunValidateStep(1, L"无此验证器", input, L"validator/J_1.xml");
    const bool written = rask::testing::JournalControl::WriteReplayReport(Wide(argv[2]));
    rask::testing::JournalControl::StopReplaying();
    return written ? 0 : Fail(L"the report was not written");
}

int SaveStream(int argc, char** argv)
{
    if (argc != 2) {
        return Usage();
    }
    const int version = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    rask::AtomicFileStream out(Wide(argv[0]));
    if (!out.IsOpen()) {
        return Fail(out.GetError());
    }
    out.Stream() << "[\n";
    for (int row = 0; row < 10000 * version; ++row) {
        out.Stream() << "{\"version\": " << version << ", \"row\": " << row << "}"
                     << (row + 1 < 10000 * version ? ",\n" : "\n");
    }
    out.Stream() << "]\n";
    return out.Commit() ? 0 : Fail(out.GetError());
}

int SaveImage(int argc, char** argv)
{
    if (argc != 2) {
        return Usage();
    }
    const int count = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    rask::testing::SceneBuilder scene(L"图像");
    // Boxes scattered over the view by a fixed rule, so that the same count draws the same image.
    unsigned state = static_cast<unsigned>(count);
    const auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % static_cast<unsigned>(range)) - range / 2;
    };
    for (int i = 0; i < count; ++i) {
        const rask::Vector3d corner(next(8000), next(6000), 0.0);
        const rask::Vector3d size(110.0 + next(120), 110.0 + next(120), 100.0);
        scene.AddBoxElement(L"盒" + std::to_wstring(i),
                            rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, corner, corner + size);
    }
    return scene.GetView()->GetCanvas()->SaveOffScreenImage(1600, 1200, Wide(argv[0]))
               ? 0
               : Fail(L"the image was not saved");
}

int ExportCategories(int argc, char** argv)
{
    if (argc != 2) {
        return Usage();
    }
    const int version = static_cast<int>(std::strtol(argv[1], nullptr, 10));
    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    if (!error.empty()) {
        return Fail(error);
    }
    rask::testing::LoopbackHttpServer server;
    if (!server.IsListening()) {
        return Fail(server.Error());
    }
    std::string categories;
    for (int leaf = 0; leaf < 200 + 100 * version; ++leaf) {
        const std::string code = "L" + std::to_string(leaf);
        categories +=
            (leaf ? ", \"" : "\"") + code + "\": {\"code\": \"" + code + "\", \"tableName\": \"T\"}";
        rask::testing::LoopbackHttpServer::Reply reply;
        reply.body = R"({"data": {"version": )" + std::to_string(version) +
                     R"(, "properties": ["第一", "第二", "第三", "第四", "第五", "第六", "第七", "第八"]}})";
        server.SetReply(Wide(code.c_str()), reply);
    }
    std::wstring libraryError;
    if (!rask::testing::CategoryLibraryControl::LoadFromText(
            R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {)" +
                categories + "}}}}",
            libraryError)) {
        return Fail(libraryError);
    }
    rask::testing::ServiceSettings settings;
    settings.environment = L"prod";
    settings.baseAddress = server.BaseAddress();
    settings.userId = L"child";
    settings.userToken = std::to_wstring(std::random_device()());
    if (!rask::testing::ServiceTestApi::WriteSettings(settings)) {
        return Fail(L"the settings were not written");
    }
    rask::testing::SceneBuilder scene(L"导出");
    rask::testing::ScriptedResponder responder;
    responder.AnswerSaveFile(Wide(argv[0]));
    responder.AnswerMessageBox(1);
    if (!rask::ICommandManager::Get()->RunCommand(L"getCategoryProperty")) {
        return Fail(L"the command did not run");
    }
    return responder.MessageBoxes().size() == 1 ? 0 : Fail(L"the export was not saved");
}

// The files' long names, in a folder of a long name, make a log of several write parts from a few
// hundred files.
int RenameCategories(int argc, char** argv)
{
    int count = 0;
    if (argc != 2 || !StringUtil::ToInt(Wide(argv[1]), count)) {
        return Usage();
    }
    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    if (!error.empty()) {
        return Fail(error);
    }
    const rask::UniIdentity& pump = tolv::TolvCategoryUniIdentities::BICU_PLUMBING_PUMP;
    std::wstring libraryError;
    if (!rask::testing::CategoryLibraryControl::LoadFromText(
            R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {"P": {"guid": ")" +
                StringUtil::ToString(pump.GetGuidString()) +
                R"(", "code": "P", "name": "水泵库名", "tableName": "P"}}}}})",
            libraryError)) {
        return Fail(libraryError);
    }
    const std::wstring folder = Wide(argv[0]);
    std::error_code removed;
    std::filesystem::remove_all(rask::FilePath::ToFsPath(folder), removed);
    const std::wstring stem(80, L'族');
    for (int i = 0; i < count; ++i) {
        if (!rask::testing::KefBuilder(L"泵" + std::to_wstring(i))
                 .Category(pump)
                 .CategoryElement(pump, L"旧名")
                 .Write(folder + L"/" + stem + L"/" + stem + std::to_wstring(i) + L".kef")) {
            return Fail(L"the component files were not written");
        }
    }
    rask::testing::SceneBuilder scene(L"改名");
    rask::testing::ModalDialogDriver driver;
    driver.WhenShownOfClass(QStringLiteral("QFileDialog"), [&folder](QWidget* shown) {
        if (auto* edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->setText(QString::fromStdWString(folder));
        }
        static_cast<QDialog*>(shown)->accept();
    });
    driver.WhenShownOfClass(QStringLiteral("QMessageBox"),
                            [](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    rask::testing::OpenedUrlRecorder opened;
    if (!rask::ICommandManager::Get()->RunCommand(L"renameCategoryName")) {
        return Fail(L"the command did not run");
    }
    if (!driver.Succeeded()) {
        return Fail(driver.GetFailure());
    }
    return opened.OpenedFiles().empty() ? Fail(L"no log was written") : 0;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::host::HostApplication app(argc, argv);
    int at = 1;
    if (argc > at + 1 && std::string(argv[at]) == "--kill-at") {
        std::wstring stageName = Wide(argv[at + 1]);
        std::wstring fileName;
        const std::size_t colon = stageName.find(L':');
        if (colon != std::wstring::npos) {
            fileName = stageName.substr(colon + 1);
            stageName.resize(colon);
        }
        rask::testing::SaveKillStage stage = rask::testing::SaveKillStage::PartWritten;
        if (!HostTestApi::ParseSaveKillStage(stageName, stage)) {
            return Usage();
        }
        HostTestApi::KillNextSaveAt(stage, fileName);
        at += 2;
    }
    if (argc < at + 2) {
        return Usage();
    }
    const std::wstring home = Wide(argv[at]) + L"/";
    HostTestApi::SetTempDir(home + L"tmp/");
    HostTestApi::SetConfigDir(home + L"config/");
    HostTestApi::SetExecutablePath(home + L"host/tolvhost");
    const std::string saver = argv[at + 1];
    const std::pair<const char*, int (*)(int, char**)> savers[] = {
        {"document", SaveDocuments},  {"config", SaveConfig},         {"batch", RunBatch},
        {"point", RecordPoint},       {"report", WriteReport},        {"image", SaveImage},
        {"merge", MergeSymbols},      {"toolsave", SaveToolDocument}, {"stream", SaveStream},
        {"export", ExportCategories}, {"rename", RenameCategories},
    };
    for (const auto& [name, save] : savers) {
        if (saver == name) {
            return save(argc - at - 2, argv + at + 2);
        }
    }
    return Usage();
}
