// Writes the fuzz targets' seed corpora, one folder per target below OUT, from the project's own builders
// and the files in EXAMPLES:  tolv_fuzz_seeds OUT EXAMPLES
#include "CategoryLibraryText.h"
#include "FuzzSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IInstance.h"
#include "rask/IReferencePlane.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/FittingPartType.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"
#include "tolv/ITolvDataset.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using rask::StringUtil;
using tolv::TolvCategoryUniIdentities;

// The root that Seed writes below, as root/target/name. main sets it from OUT and empties it
// before the first seed function runs. Those functions build or read the bytes and hand them to
// Seed, whatever the target. A failure on the way is counted in s_failures rather than thrown, and
// decides the exit status at the end.
fs::path s_out;
int s_failures = 0;

// Does not stop the run, so one run reports every failure it meets and still writes the seeds it
// can. main turns the count into exit status 1.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "tolv_fuzz_seeds: %s\n", what.c_str());
    ++s_failures;
}

// Makes the target's folder on first use and replaces a seed of the same name. The error of
// create_directories is not looked at here: without the folder the stream does not open, the write
// does nothing, and the test of the stream below reports it.
void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path folder = s_out / target;
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + (folder / name).string());
    }
}

// A file that does not open sets the fail bit without the end-of-file bit, which is what the test
// looks for. The result is then empty and callers seed it all the same, but the failure is
// counted.
std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Fail("cannot read " + file.string());
    }
    return bytes;
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

// Seed names from the files' places below the examples folder, so that two files never share one.
std::string SeedName(const fs::path& file, const fs::path& examples)
{
    // The separators have to go because Seed makes no folder below the target's own: "a/b.vem"
    // becomes "a_b.vem".
    std::string name = file.lexically_relative(examples).string();
    for (char& c : name) {
        c = c == '/' ? '_' : c;
    }
    return name;
}

// Gives the regular files whose extension equals one of those listed, dot included and case
// respected. A missing folder gives an empty list and is not counted as a failure.
std::vector<fs::path> FilesBelow(const fs::path& folder, const std::vector<std::string>& extensions)
{
    std::vector<fs::path> files;
    std::error_code error;
    // An explicit iterator rather than a range loop, because skipping a folder needs
    // disable_recursion_pending. With the error code given, a folder that cannot be read ends the
    // walk instead of throwing.
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // What the demo leaves in results/ is no part of the examples.
        if (entry->is_directory(error) && entry->path().filename() == "results") {
            // Has to be called before the increment that continue leads to, as that is the step
            // which would go down into the folder.
            entry.disable_recursion_pending();
            continue;
        }
        for (const std::string& extension : extensions) {
            if (entry->is_regular_file(error) && entry->path().extension() == extension) {
                files.push_back(entry->path());
            }
        }
    }
    // The order of a directory walk is not specified. Sorting keeps numbered seeds such as line_1
    // the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Packs a seed of 17 bytes: the four numbers in bytes 0 to 15, in the machine's own byte order,
// and the flag as 0 or 1 in byte 16. On a little-endian machine an x1 of 10 starts the seed with
// 0A 00 00 00.
std::string Int32Bytes(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool offScreen)
{
    std::string bytes(17, '\0');
    const std::int32_t values[] = {x1, y1, x2, y2};
    std::memcpy(bytes.data(), values, sizeof values);
    bytes[16] = offScreen ? '\1' : '\0';
    return bytes;
}

// Builds one scene that holds many kinds of element, saves it in the work folder and seeds the
// saved bytes. Family files from KefBuilder and the examples' own documents and families follow,
// all for the same target. The scratch files go when the work folder is removed.
void DocumentSeeds(const fs::path& examples)
{
    const fs::path scratch = tolvfuzz::WorkFolder();
    {
        rask::testing::SceneBuilder scene(L"种子项目");
        vem::ILevel* level = scene.AddLevel(L"一层", 0.0);
        rask::IGenericElement* box =
            scene.AddBoxElement(L"设备箱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                                rask::Vector3d(0.5, -2, 0), rask::Vector3d(800, 600, 900));
        {
            // A node outside the element's body and a reference plane, so that the seed holds both.
            auto transaction = rask::IUserTransaction::Create(scene.GetDocument(), L"节点状态", true);
            // The change is made on a clone, which is then moved back into the element, all within
            // the transaction.
            rask::OwnerPtr<rask::IGraphicsElementShape> shape =
                box->GetElementModelShape()->GetGraphicsElementShape()->CloneShape();
            shape->GetChildFw(0)->SetNodeState(1);
            box->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
            rask::IReferencePlane::Create(scene.GetDocument(), L"参照面", rask::Vector3d(0, 0, 1500),
                                          rask::Vector3d(1, 0, 1), rask::Vector3d::UnitY);
            transaction->Commit();
        }
        {
            // A plain family instance on the level and a device whose associated plane is not its level.
            rask::IFamily* column =
                scene.AddFamily(L"柱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {L"方柱"});
            // The type name given here is the one the instance input asks for below, as with the
            // column's type above.
            rask::IFamily* pump =
                scene.AddFamily(L"水泵", TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, {L"标准"});
            rask::IReferencePlane* plane = scene.AddReferencePlane(
                L"斜参照面", rask::Vector3d(100, 200, 300), rask::Vector3d(1, 1, 0), rask::Vector3d::UnitZ);
            auto transaction = rask::IUserTransaction::Create(scene.GetDocument(), L"实例", true);
            rask::IInstance::CreateByOnePoint(
                *rask::IOnePointInstanceInput::Create(scene.GetDocument(), level->GetElementId(),
                                                      column->GetElementId(), L"方柱"),
                true, true);
            rask::IInstance::CreateByOnePoint(
                *rask::IOnePointInstanceInput::Create(scene.GetDocument(), plane->GetElementId(),
                                                      pump->GetElementId(), L"标准"),
                true, true);
            transaction->Commit();
        }
        scene.AddFamily(L"水管弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN100", L"DN150"});
        scene.AddPipe(rask::Vector3d(-3000, 0, 0), rask::Vector3d(3000, 0, 0), 150.0);
        rask::IFamily* tee = scene.AddFittingFamily(L"三通", tolv::FittingPartType::Tee, {L"DN100"});
        // Kept because the pipe type's segment rule further down refers to this segment by its id.
        tolv::IMepCurveSegment* steel =
            scene.AddPipeSegment(L"钢管", 0.0015, L"焊接钢管",
                                 {{15.0, 16.0, 20.0, 0.0, 0.0, 1}, {25.0, 27.5, 33.7, 50.0, 1.6, 0}});
        // The sum is 0.30000000000000004 as a double, not 0.3. It takes 17 significant digits to
        // come back unchanged from a decimal text.
        scene.AddPipeSegment(L"铜管", 0.1 + 0.2);
        scene.AddPipeSlopes({0.001, 0.0015, 0.02});
        // A pipe type with rules with and without criteria, and a pipe of that type.
        using Group = tolv::RoutingPreferenceRuleGroupType;
        // The segment and the tee must exist by now, since the rules take their ids. front()
        // relies on the tee family having a type, which DN100 provides. The second junction rule
        // has no element at all, only the invalid id.
        tolv::IPipeType* pipeType =
            scene.AddPipeType(L"标准", 1,
                              {{Group::Segment, {{steel->GetElementId(), true, 15.0, 25.0}}},
                               {Group::Junction,
                                {{tee->GetInstanceTypes().front()->GetElementId(), false, 0.0, 0.0},
                                 {rask::ElementId::InvalidID, true, -1.0, 0.0}}}});
        scene.AddPipe(rask::Vector3d(-3000, 1000, 0), rask::Vector3d(3000, 1000, 0), 25.0,
                      rask::ElementId::InvalidID, pipeType->GetElementId());
        // A link that was not loaded when saved, with a placed copy.
        if (rask::ILinkDocumentType* link = scene.AddLinkType(Wide(scratch / "linked.vem"), true, false)) {
            auto transaction = rask::IUserTransaction::Create(scene.GetDocument(), L"放置链接");
            rask::ILinkDocumentElement::Create(scene.GetDocument(), link->GetElementId());
            transaction->Commit();
        }
        std::wstring error;
        // The scene has to be on disk before FileBytes reads it, and the document is closed only
        // after that. A failed save is counted and the other seeds are still made.
        if (!rask::IDocumentManager::Get()->SaveDocument(scene.GetDocument(), Wide(scratch / "scene.vem"),
                                                         error)) {
            Fail("cannot save the scene: " + StringUtil::ToString(error));
        }
        Seed("document_file", "scene.vem", FileBytes(scratch / "scene.vem"));
        rask::IDocumentManager::Get()->CloseDocument(scene.GetDocument());
    }
    // The values of the extra fields are JSON source, so a string needs its own quotes inside the
    // C++ ones. One value nests an object, a list, a null and a fraction.
    Seed("document_file", "pump.kef",
         rask::testing::KefBuilder(L"水泵A")
             .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
             .Type(L"DN50", {{L"DN", L"50"}, {L"Flow", L"12.5"}})
             .Type(L"DN65", {{L"DN", L"65"}})
             .FamilyId(9001)
             .Version(3)
             .ExtraField("vendor", "{\"name\":\"x\",\"list\":[1,2.5,null,true]}")
             .ExtraFamilyField("note", "\"保留\"")
             .Text());
    Seed("document_file", "bare.kef", rask::testing::KefBuilder(L"弯头").NoConfig().Text());
    Seed(
        "document_file", "elbow.kef",
        rask::testing::KefBuilder(L"弯头90").PartType(tolv::FittingPartType::Elbow).Type(L"DN25", {}).Text());
    for (const fs::path& file : FilesBelow(examples, {".vem", ".kef"})) {
        Seed("document_file", SeedName(file, examples), FileBytes(file));
    }
}

// Seeds two targets: whole dataset files for product_dataset, then for parameter_text the text of
// each type record in the example dataset, so that real parameter texts are among its seeds.
void DatasetSeeds(const fs::path& examples)
{
    // Mixes regular and odd entries: a parameter text with blanks and a closing ';', a folder with
    // a backslash, a component without types, a category named again after its component, and a
    // lower-case GUID in braces that has no component.
    Seed("product_dataset", "built.json",
         rask::testing::DatasetBuilder()
             .Component(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, L"PlumbingPump", L"水泵A.kef",
                        {{L"DN50", L"DN=50;Flow=12.5"}, {L"DN65", L" DN = 65 ;"}})
             .Component(TolvCategoryUniIdentities::BICU_PIPE_FITTING, L"Pipe\\Fitting", L"弯头.kef", {})
             .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
             .Category(L"{0a1b2c3d-0000-4000-8000-00000000abcd}")
             .Text());
    Seed("product_dataset", "empty.json", rask::testing::DatasetBuilder().Text());
    const fs::path dataset = examples / "TolvData" / "Dataset" / "ProductDataset.json";
    Seed("product_dataset", "examples.json", FileBytes(dataset));

    std::vector<std::wstring> keys;
    std::wstring error;
    const auto read = rask::testing::ProductTestApi::ReadDatasetFile(Wide(dataset), keys, error);
    if (!read) {
        // The return also leaves out the seeds below. The run goes on with the next group and ends
        // with status 1.
        Fail("cannot read the example dataset: " + StringUtil::ToString(error));
        return;
    }
    int n = 0;
    for (const auto& [key, components] : read->GetComponentsByCategoryGuids(keys)) {
        for (const tolv::ITolvDatasetComponent* component : components) {
            for (const tolv::ITolvDatasetTypeRecord* type : component->GetTypeRecords()) {
                // The counter runs on across categories and components, so the names dataset_1,
                // dataset_2 and so on do not repeat.
                Seed("parameter_text", "dataset_" + std::to_string(++n),
                     StringUtil::ToString(type->GetParameterText()));
            }
        }
    }
    // Has blanks around names and values, an empty entry between two ';' and a value with its own
    // '=': the last entry is Note with "a=b".
    Seed("parameter_text", "spaced", " DN = 50 ; Flow=12.5;; Note = a=b ;");
}

// Takes each example journal apart step by step: the whole file seeds two targets, each line that
// splits seeds journal_words, and each word that reads as a number seeds number_text. Hand-written
// seeds for rarer forms follow.
void JournalSeeds(const fs::path& examples)
{
    int n = 0;
    for (const fs::path& file : FilesBelow(examples, {".journal"})) {
        const std::string bytes = FileBytes(file);
        Seed("journal_file", SeedName(file, examples), bytes);
        Seed("utf8", SeedName(file, examples), bytes);
        std::vector<std::wstring> lines;
        std::wstring error;
        rask::host::JournalRecorder::ReadLines(file, lines, error);
        for (const std::wstring& line : lines) {
            std::vector<std::wstring> words;
            // A line can split well and yet hold no words, and then it gives no seed.
            if (rask::host::JournalRecorder::SplitLine(line, words, error) && !words.empty()) {
                Seed("journal_words", "line_" + std::to_string(++n), tolvfuzz::JoinWordBytes(words));
                for (const std::wstring& word : words) {
                    double number = 0.0;
                    if (StringUtil::ToDouble(word, number)) {
                        // The number is also the file name, so a number met again rewrites the
                        // same seed instead of adding a copy.
                        Seed("number_text", StringUtil::ToString(word), StringUtil::ToString(word));
                    }
                }
            }
        }
    }
    // Holds a byte-order mark, all three line ends (CR LF, CR alone, LF alone), a '#' line, a line
    // of blanks and a last line without an end. The \\n in the first line reaches the file as a
    // backslash and an n, not as a line end.
    Seed("journal_file", "line_ends.journal",
         "\xEF\xBB\xBF"
         "echo \"a \\\"quoted\\\" word\\n\"\r\necho cr\rdocument new \"项目 1\"\n# comment\n  \t\nvalidate "
         "\"机电截图验证器\" \"Scope={1,2,3,4} Tolerance=0.05 OffScreen=0\" \"validator/j_1.xml\"");
    // Words that need care when written on one line: quotes and a backslash, an empty word, a
    // leading '#' and a real line end inside a word.
    Seed("journal_words", "quoted",
         tolvfuzz::JoinWordBytes(
             {L"answer", L"box", L"ok", L"标题 \"引号\" \\ 反斜杠", L"", L"#号", L"a\r\nb"}));
    // Includes the edges of a double: 1e308 is near the largest, 4.9e-324 is the smallest above
    // zero, and -0 differs from 0 only in its sign bit. The counter goes on from the journal
    // lines, so these names do not start at n1.
    for (const char* number : {"1.5", "-0.25e3", "+7", "15.000000", "1e308", "4.9e-324", "-0", ".5"}) {
        Seed("number_text", std::string("n") + std::to_string(++n), number);
    }
}

void ValidatorSeeds()
{
    const std::wstring inputs[] = {L"Scope={150,100,650,500} Tolerance=0.05 OffScreen=0",
                                   L"Scope={0,0,800,600} Tolerance=0.01 OffScreen=1"};
    int n = 0;
    for (const std::wstring& input : inputs) {
        Seed("snapshot_input", "input_" + std::to_string(++n), StringUtil::ToString(input));
        // Uses n as the line above left it, so input_1 and point_1 hold the same input text, here
        // behind the validator's name.
        Seed("validation_point", "point_" + std::to_string(n),
             tolvfuzz::JoinWordBytes({L"机电截图验证器", input}));
    }
    // Has markup characters, both kinds of quote, a tab and a line end, then character 1 and
    // U+FFFE, neither of which XML 1.0 can hold.
    Seed("validation_point", "text",
         tolvfuzz::JoinWordBytes({L"文本 验证器", L"a<b>&\"c\"\t'd'\r\n\x1\xFFFE"}));
    // The same target also gets the binary form from Int32Bytes: one scope with positive corners,
    // one that starts at negative coordinates, and one of zeros with the flag set.
    Seed("snapshot_input", "scope_inside", Int32Bytes(10, 5, 60, 40, false));
    Seed("snapshot_input", "scope_across", Int32Bytes(-20, -10, 200, 30, false));
    Seed("snapshot_input", "off_screen", Int32Bytes(0, 0, 0, 0, true));
}

void TextSeeds(const fs::path& examples)
{
    // Relies on main having restored the built-in library, as the text is made from whatever the
    // handler holds now.
    Seed("category_library", "built_in.json",
         tolvfuzz::CategoryLibraryText::Of(tolv::TolvCategoryInfoUtilsHandler::Get()->GetUtils()));
    // Every level appears once in a small form. A null stands in place of one discipline and one
    // child category, and the value list has a negative key.
    Seed("category_library", "small.json",
         "{\"format\":\"tolv-category-library\",\"version\":1,\"disciplines\":{\"水\":{\"code\":\"W\","
         "\"name\":\"给排水\",\"categories\":{\"泵\":{\"guid\":\"{5E1F6A2B-0C3D-4E5F-8A9B-0C1D2E3F4A5B}\","
         "\"properties\":{\"流量\":{\"valueType\":2,\"valueList\":{\"1\":\"小\",\"-2\":\"大\"}}},"
         "\"children\":{\"子\":null}}}},\"空\":null}}");
    const fs::path folders = examples / "batch-folders.txt";
    Seed("folder_list", "examples.txt", FileBytes(folders));
    // The names have blanks, a tab or U+3000, the ideographic space, around them, and one has a
    // space inside that belongs to it. There is an empty line, and the last line has no end.
    Seed("folder_list", "bom_crlf.txt",
         "\xEF\xBB\xBF PlumbingPump \r\n\r\n\tPipe Fitting\r\n\xE3\x80\x80族\xE3\x80\x80");
    Seed("component_id_list", "examples.txt", FileBytes(examples / "template-families.txt"));
    // Mixes a repeated entry, prefixes in lower case, an unknown prefix, entries with nothing
    // after the colon and a doubled CR. It ends in a 0xFF byte and a three-byte UTF-8 character
    // cut off after two.
    Seed("component_id_list", "kinds.txt",
         "\xEF\xBB\xBF"
         "F:A1\r\nN:Pump\nT:Valves\r\r\nF:\n f:x\nf:B2\nN:Pump\nX:y\nF:\xFF\xE6\xB3\r");
    // The words are parted by 0xFF, as SplitWords expects, and two in a row give an empty word.
    // The literal is broken before "C:" because a hex escape takes every hex digit that follows:
    // \xFFC would be read as one escape.
    Seed("plain_path", "rows",
         std::string("x.kef\xFFsub/x.kef\xFF..\\evil.kef\xFF/abs/x.kef\xFF") +
             "C:\\x.kef\xFFsub/../../x.kef\xFF\xFF\xE6\xB3\xB5/a..b");
    Seed("collaboration_settings", "project.json",
         R"({"format": "tolv-collaboration", "version": 1, "workingProjectId": "proj-42"})");
    // Well-formed JSON in which only the id is unusual: it holds a step to the parent folder.
    Seed("collaboration_settings", "escape.json",
         R"({"format": "tolv-collaboration", "version": 1, "workingProjectId": "../x"})");
    Seed("collaboration_settings", "none.json", R"({"format": "tolv-collaboration", "version": 1})");
    Seed("service_settings", "full.json",
         R"({"format": "tolv-service-settings", "version": 1, "environment": "qa", )"
         R"("componentService": {"baseAddress": "https://components.example.net:8443/", "timeoutMs": 30000, )"
         R"("maxReplyBytes": 16777216, "caFile": "/etc/tolv/ca.pem"}, )"
         R"("user": {"id": "u-1001", "token": "t-1"}, "qaToken": "q-1"})");
    Seed("service_settings", "least.json", R"({"format": "tolv-service-settings", "version": 1})");
    Seed(
        "service_settings", "loopback.json",
        R"({"format": "tolv-service-settings", "version": 1, )"
        R"("componentService": {"baseAddress": "http://[::1]:8080", "timeoutMs": 100, "maxReplyBytes": 1024}})");
    Seed("service_settings", "hostile.json",
         R"({"format": "tolv-service-settings", "version": 1, )"
         R"("componentService": {"baseAddress": "https://u:p@h/x?q#f", "timeoutMs": 99}, )"
         R"("user": {"id": "a\r\nb", "token": "t\u00f6"}, "x\"y": 1})");
    {
        const rask::testing::KefBuilder symbol = rask::testing::KefBuilder(L"泵平面").NoConfig();
        const std::string file = rask::testing::KefBuilder(L"水泵A")
                                     .Symbol2D(rask::Family2DView::Plan, symbol)
                                     .Symbol2D(rask::Family2DView::FrontBackElevation, symbol)
                                     .Text();
        // The member's text, as the target splices it into a family record.
        const std::size_t start = file.find("\"symbols2D\"");
        // The first bracket after the member's name opens its array. The loop below starts on it,
        // so the depth is 1 before the first test for 0.
        const std::size_t open = file.find('[', start);
        int depth = 0;
        std::size_t end = open;
        for (; end < file.size(); ++end) {
            // Counts brackets until the opening one is closed: for "[a[b]c]" the depth goes 1, 2,
            // 1, 0. Brackets inside strings are counted too, so the names used here must hold
            // none.
            depth += file[end] == '[' ? 1 : file[end] == ']' ? -1 : 0;
            if (depth == 0) {
                break;
            }
        }
        // The + 1 takes in the closing bracket that end stands on.
        Seed("family_symbols", "two_views.json", file.substr(open, end - open + 1));
        Seed("family_symbols", "empty.json", "[]");
    }
    // Five rows of name and path, parted by 0xFF. One path has a backslash and one climbs out of
    // its folder. One name is empty, which the target stores as NULL. "side" comes twice, and its
    // first path, "a/b", is the one that must win.
    Seed("product_rows", "symbols",
         std::string("\xE6\xB3\xB5\xFFPlumbingPump\\\xE6\xB3\xB5\xFF") +
             "side\xFF"
             "a/b\xFF\xFFnull name\xFFup\xFF../../../x\xFFside\xFFsecond");
    // A reply with a "data" object, one whose "data" is an array, a top-level array and a non-ASCII code.
    Seed("category_reply", "data_object",
         "PLUMBING_PUMP\xFF{\"code\": 0, \"data\": {\"categoryCode\": 5, \"properties\": [ {\"name\": "
         "\"DN\", \"valueType\": 4} ], \"name\": \"\xE6\xB0\xB4\xE6\xB3\xB5\"}}");
    Seed("category_reply", "data_array", "A/B#1\xFF{\"data\": [1, 2]}");
    Seed("category_reply", "top_array", "a b\xFF[{\"data\": {}}]");
    // Besides the non-ASCII code, there is a comment before the JSON and loose text after it.
    Seed("category_reply", "wide_code", "\xE4\xB8\xAD\xE6\x96\x87\xFF/* c */ {\"data\": {\"x\": null}} tail");
    // Valid characters of one to four bytes, then four broken forms: a surrogate (ED A0 80), an
    // overlong '/' (C0 AF), a code point just past U+10FFFF (F4 90 80 80) and a character cut off
    // at the end.
    Seed("utf8", "mixed",
         "ascii \xC3\xA9 \xE6\xB0\xB4 \xF0\x9F\x94\xA7 \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80 \xE2\x82");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT EXAMPLES\n", argv[0]);
        return 2;
    }
    s_out = argv[1];
    const fs::path examples = argv[2];
    std::error_code error;
    // Seeds of an earlier run must not stay beside the new ones. Everything below OUT is deleted,
    // so it has to be a folder kept for the seeds alone.
    fs::remove_all(s_out, error);
    tolvfuzz::StartHost();
    // Comes before the seed functions, as TextSeeds writes this library out. The host is started
    // first, before any document is built.
    rask::testing::CategoryLibraryControl::RestoreBuiltIn();
    DocumentSeeds(examples);
    DatasetSeeds(examples);
    JournalSeeds(examples);
    ValidatorSeeds();
    TextSeeds(examples);
    // 0 when every seed was made, 1 when something failed on the way, and 2, above, for a wrong
    // command line.
    return s_failures == 0 ? 0 : 1;
}
