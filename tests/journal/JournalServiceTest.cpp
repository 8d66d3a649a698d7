/*
 * Checks that validation points are recorded into a journal and compared again when the journal is
 * replayed. While recording, a point finds a live validator by name, gets an XML record and the
 * validator's own output beside it, and adds a validate line to the journal. In a replay a
 * JournalRunner runs the lines, the validator generates again below a results folder, and that
 * output is compared with the recorded baseline. Mode, point count, failures and report sit behind
 * JournalControl's static calls, so a test stops one recording or replay before it starts the
 * next. Two small commands make points from inside commands, which are journalled differently from
 * points made directly.
 */
#include "HostTest.h"
#include "JournalRunner.h"
#include "TextValidator.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/JournalUtils.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/JournalControl.h"
#include "rask/host/JournalRecorder.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using journaltest::TextValidator;
using rask::JournalUtils;
using rask::StringUtil;
using rask::host::JournalRecorder;
using rask::testing::JournalControl;
using rask::testing::JournalMode;
namespace fs = std::filesystem;

// PointCommand uses this name too, so a test that runs the command needs a live validator of this
// name to get a point.
const wchar_t* const kName = L"文本验证器";

// Binary mode keeps \r\n as it is on disk, which the byte comparisons rely on. A file that cannot
// be opened reads as an empty string.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, since opening a stream does not create them, and replaces what
// the file held.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

fs::path Path(const std::wstring& path)
{
    return fs::path(StringUtil::ToString(path));
}

std::string Utf8(const std::wstring& text)
{
    return StringUtil::ToString(text);
}

// journalTestPoint Input=TEXT: a validation point made by module code; journalTestOuter runs another
// command from inside itself.
class PointCommand final : public rask::CommandBase
{
public:
    PointCommand() : rask::CommandBase(L"journalTestPoint") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        const auto input = parameters.find(L"Input");
        // The returned bool is dropped; what became of the point shows in the journal or in the
        // replay report. A missing Input parameter counts as an empty input.
        JournalUtils::LogOrCompareCustomValidator(
            kName, input == parameters.end() ? L"" : input->second.AsWString());
        return nullptr;
    }
};

class OuterCommand final : public rask::CommandBase
{
public:
    OuterCommand() : rask::CommandBase(L"journalTestOuter") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // The fixed input "inner" tells points of the nested run apart from those of a direct one
        // in the expected journals.
        rask::ICommandManager::Get()->RunCommandWithParameters(L"journalTestPoint", {{L"Input", L"inner"}});
        return nullptr;
    }
};

class JournalTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        rask::ICommandManager* manager = rask::ICommandManager::Get();
        // The manager is reached through a static Get and may still hold the commands from an
        // earlier test. Both are registered together, so looking for one of them is enough.
        if (!manager->GetCommand(L"journalTestPoint")) {
            manager->RegisterCommand(L"JournalTest", rask::MakeOwner<PointCommand>());
            manager->RegisterCommand(L"JournalTest", rask::MakeOwner<OuterCommand>());
        }
    }
    void TearDown() override
    {
        // Also reached when a failed ASSERT leaves a test before its own stop calls; otherwise the
        // mode would carry over into the next test. Both calls often run with nothing left to
        // stop.
        JournalControl::StopRecording();
        JournalControl::StopReplaying();
        HostTest::TearDown();
    }

    // A subfolder of its own, so that a results folder beside it is reached as ../results in the
    // names a validator gets.
    fs::path Folder() const { return TempPath() / "session"; }
    // The stem "session" is what point files are named after: validator/session_1.xml,
    // session_2.xml and so on.
    fs::path Journal() const { return Folder() / "session.journal"; }

    // Records the points (name, input) into Journal() with the validator's state as given.
    void Record(const std::vector<std::wstring>& inputs)
    {
        // A failed ASSERT returns from Record alone; the calling test goes on.
        ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
        for (const std::wstring& input : inputs) {
            EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, input));
        }
        JournalControl::StopRecording();
    }

    // Switches replay mode on and then runs the same journal: the mode knows the expected points,
    // the runner carries out the lines. Replay mode stays on afterwards so that the report can be
    // read; a test that replays again calls StopReplaying first. The start is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    tolvhost::JournalRunner::Outcome Replay(const fs::path& journal, const fs::path& results)
    {
        EXPECT_TRUE(JournalControl::StartReplaying(Wide(journal), Wide(results)));
        m_runner = std::make_unique<tolvhost::JournalRunner>(m_runOutput);
        return m_runner->RunFile(journal);
    }

    // Reaches a validator through a lambda and ends up as the line state=A of its text output.
    std::wstring m_state = L"A";
    // Declared before the runner that is built on it, so that it is destroyed after it.
    std::ostringstream m_runOutput;
    std::unique_ptr<tolvhost::JournalRunner> m_runner;
};

TEST_F(JournalTest, OffModeReturnsFalseAndCallsNothing)
{
    TextValidator validator(kName);
    ASSERT_EQ(JournalControl::GetMode(), JournalMode::Off);
    EXPECT_FALSE(JournalUtils::LogOrCompareCustomValidator(kName, L"x"));
    EXPECT_TRUE(validator.Calls().empty());
    EXPECT_EQ(JournalControl::GetPointCount(), 0);
    EXPECT_FALSE(JournalRecorder::AppendWords({L"key", L"esc"}));
    // Nothing written anywhere in the test's folder.
    EXPECT_FALSE(fs::exists(TempPath() / "validator"));
    // is_empty throws for a path that does not exist, so this also needs the tmp folder to be
    // there already.
    EXPECT_TRUE(fs::is_empty(TempPath() / "tmp"));
}

// Follows one name through several objects: validators answer in the order in which they were
// made, and one that is destroyed or renamed drops out for that name. The number in the expected
// output shows which point the validator was asked for.
TEST_F(JournalTest, FirstLiveValidatorOfANameIsUsedAndNamesAreReadAtLookup)
{
    auto first = std::make_unique<TextValidator>(kName);
    TextValidator second(kName);
    TextValidator other(L"其他");
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
    // Builds the entry a validator logs when it is asked to generate point n.
    const auto output = [this](int n) {
        return L"generate validator/session_" + std::to_wstring(n) + L".xml";
    };

    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"1"));
    EXPECT_EQ(first->Calls(), (std::vector<std::wstring>{L"input 1", output(1)}));
    EXPECT_TRUE(second.Calls().empty());

    // Gone: the next live one of the name answers.
    first.reset();
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"2"));
    EXPECT_EQ(second.Calls().back(), output(2));

    // A copy registers too; the name is read when looking up, so a renamed original no longer answers.
    auto copy = std::make_unique<TextValidator>(second);
    // second was made before copy, so without the new name it would still be the one to answer for
    // kName.
    second.SetName(L"改名");
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"3"));
    EXPECT_EQ(copy->Calls().back(), output(3));
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(L"改名", L"4"));
    EXPECT_EQ(second.Calls().back(), output(4));

    // Assignment keeps each object registered once: once both copies are gone, a lookup that reads every
    // name touches no dead object.
    *copy = other;
    // other was made before copy, so it is the one that answers here.
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(L"其他", L"5"));
    EXPECT_EQ(other.Calls().back(), output(5));
    copy.reset();
    // Nobody answers to kName now: first and copy are gone and second is renamed. The call is
    // refused with a warning and takes no number, so six calls leave a point count of 5.
    EXPECT_FALSE(JournalUtils::LogOrCompareCustomValidator(kName, L"6"));
    EXPECT_TRUE(m_warnings->Contains(L"没有名为文本验证器的日志验证器"));
    EXPECT_EQ(JournalControl::GetPointCount(), 5);
}

TEST_F(JournalTest, RecordingWritesTheRecordTheOutputAndTheValidateLine)
{
    TextValidator validator(kName, [this] { return m_state; });
    // Holds what the formats below treat specially: quotes and backslashes for the journal, angle
    // brackets and the ampersand for XML.
    const std::wstring tricky = L"Scope={1,-2,3,4} say \"hi\" C:\\dir\\ <a&b> ;$(x)";
    Record({tricky, L"Scope={0,0,1682,845} Tolerance=0.01 OffScreen=0"});

    EXPECT_EQ(ReadBytes(Journal()),
              Utf8(L"validate \"文本验证器\" \"Scope={1,-2,3,4} say \\\"hi\\\" C:\\\\dir\\\\ <a&b> ;$(x)\" "
                   L"\"validator/session_1.xml\"\r\n"
                   L"validate \"文本验证器\" \"Scope={0,0,1682,845} Tolerance=0.01 OffScreen=0\" "
                   L"\"validator/session_2.xml\"\r\n"));
    // The record uses XML escapes instead: the quote becomes &quot; while backslashes stay single.
    EXPECT_EQ(ReadBytes(Folder() / "validator" / "session_1.xml"),
              Utf8(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   L"<validationPoint number=\"1\">\r\n"
                   L"  <validator>文本验证器</validator>\r\n"
                   L"  <input>Scope={1,-2,3,4} say &quot;hi&quot; C:\\dir\\ &lt;a&amp;b&gt; ;$(x)</input>\r\n"
                   L"</validationPoint>\r\n"));
    const std::vector<std::wstring> calls{
        L"input " + tricky,
        L"generate validator/session_1.xml",
        L"input Scope={0,0,1682,845} Tolerance=0.01 OffScreen=0",
        L"generate validator/session_2.xml",
    };
    // The validator sees the input as the caller gave it, with neither kind of escaping, and gets
    // it before it is asked to generate.
    EXPECT_EQ(validator.Calls(), calls);
    EXPECT_EQ(ReadBytes(Folder() / "validator" / "session_1.txt"),
              Utf8(L"input=" + tricky + L"\r\nstate=A\r\n"));
}

// A point replay could never pass is not written: the recording fails with the reason.
TEST_F(JournalTest, RecordingRefusesPointsThatCouldNeverPass)
{
    TextValidator validator(kName);
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
    // No validator of the name: no point at all, as in a replay.
    EXPECT_FALSE(JournalUtils::LogOrCompareCustomValidator(L"无此验证器", L"a"));
    // The validator is found but makes no output, which is a recording failure and not just a
    // warning as for the unknown name.
    validator.SetGenerates(false);
    EXPECT_FALSE(JournalUtils::LogOrCompareCustomValidator(kName, L"b"));
    validator.SetGenerates(true);
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"c"));
    JournalControl::StopRecording();

    // The refused point "b" has used up number 1, so the one line in the journal names
    // session_2.xml. The unknown name before it took no number.
    EXPECT_EQ(ReadBytes(Journal()), "validate \"" + Utf8(kName) + "\" \"c\" \"validator/session_2.xml\"\r\n");
    EXPECT_TRUE(m_warnings->Contains(L"没有名为无此验证器的日志验证器"));
    const std::wstring failure =
        L"validation point 1 \"文本验证器\" \"b\" was not recorded: the validator made "
        L"no output for validator/session_1.xml";
    // Holds just the point without output; the unknown validator name is reported as a warning
    // alone. The list can still be read after StopRecording.
    EXPECT_EQ(JournalControl::GetRecordingFailures(), std::vector<std::wstring>{failure});
    EXPECT_TRUE(m_warnings->Contains(L"日志验证点未记录：" + failure));
}

// Line breaks in the input and in the journal's name are kept by the validate line, which replays.
TEST_F(JournalTest, LineBreaksInInputsAndJournalNamesRecordAndReplay)
{
    TextValidator validator(kName, [this] { return m_state; });
    const fs::path journals[] = {Folder() / "two\nlines.journal", Folder() / "carriage\rreturn.journal"};
    for (const fs::path& journal : journals) {
        SCOPED_TRACE(journal.filename().string());
        ASSERT_TRUE(JournalControl::StartRecording(Wide(journal)));
        EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"one\ntwo\r\nthree"));
        EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"plain"));
        JournalControl::StopRecording();
        // Each journal line ends in one \r\n, so both counts stay at 2 only if the breaks in the
        // input and in the output name are escaped and not written raw.
        const std::string bytes = ReadBytes(journal);
        // Two lines, each a validate line.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2) << bytes;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 2) << bytes;

        EXPECT_EQ(Replay(journal, TempPath() / "results"), tolvhost::JournalRunner::Outcome::Passed)
            << Utf8(m_runner->GetError());
        const auto report = JournalControl::GetReplayReport();
        ASSERT_EQ(report.size(), 2u);
        // The escaped breaks come back as the original characters, with \n and \r\n still
        // distinct.
        EXPECT_EQ(report[0].input, L"one\ntwo\r\nthree");
        EXPECT_TRUE(report[0].passed && report[1].passed);
        JournalControl::StopReplaying();
    }
}

// A journal name that leaves a validator no room for the names it derives fails when it is recorded,
// naming the file, not later in a tool.
TEST_F(JournalTest, TooLongPointNamesFailTheRecording)
{
    TextValidator validator(kName);
    // The point's file is the stem plus "_1.xml": 220 + 6 = 226 bytes, 3 over the limit of 223, so
    // 217 would be the longest stem for point 1. The journal's own name has 220 + 8 = 228 bytes,
    // which fits where names may have 255.
    const std::string stem(220, 'j');
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Folder() / (stem + ".journal"))));
    EXPECT_FALSE(JournalUtils::LogOrCompareCustomValidator(kName, L"i"));
    JournalControl::StopRecording();
    const std::wstring file = L"validator/" + Wide(stem) + L"_1.xml";
    EXPECT_EQ(JournalControl::GetRecordingFailures(),
              std::vector<std::wstring>{
                  L"validation point 1 \"文本验证器\" \"i\" was not recorded: the file name of " + file +
                  L" has 226 bytes; a validation point's file may have at most 223, "
                  L"so that the files derived from it fit"});
    // The name is checked before the validator is asked for anything, so it has logged no call and
    // the journal has no line.
    EXPECT_TRUE(validator.Calls().empty());
    EXPECT_EQ(ReadBytes(Folder() / (stem + ".journal")), "");
}

TEST_F(JournalTest, OutputNamesHaveOneXmlForAnyJournalName)
{
    struct Case
    {
        const char* journal;
        const char* output;
    };
    // The last extension is dropped, whatever it is, and in what remains the dot of each ".xml",
    // in upper or lower case, becomes an underscore. So run.xml.journal gives run.xml, then
    // run_xml, then run_xml_1.xml, while x.xml loses its extension and gives x_1.xml. Other odd
    // characters are kept.
    const Case cases[] = {
        {"run.journal", "run_1.xml"},
        {"run.xml.journal", "run_xml_1.xml"},
        {"Run.XML.Xml.journal", "Run_XML_Xml_1.xml"},
        {"plain", "plain_1.xml"},
        {"x.xml", "x_1.xml"},
        {"-a b \"q\" ;&$(id)[1]@c.journal", "-a b \"q\" ;&$(id)[1]@c_1.xml"},
    };
    TextValidator validator(kName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        const fs::path journal = Folder() / c.journal;
        // Numbers start at 1 again with each recording, which is why the expected names all end in
        // _1.xml.
        ASSERT_TRUE(JournalControl::StartRecording(Wide(journal)));
        EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"i"));
        JournalControl::StopRecording();
        const std::string output = std::string("validator/") + c.output;
        std::string quoted;
        // Quotes are the one thing to escape here, since none of the names holds a backslash.
        for (char ch : output) {
            quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        }
        EXPECT_EQ(ReadBytes(journal), "validate \"" + Utf8(kName) + "\" \"i\" \"" + quoted + "\"\r\n");
        // A module cutting at the first ".xml" finds the extension.
        const std::wstring text = TextValidator::TextFile(Wide(Folder() / output));
        EXPECT_TRUE(fs::exists(Path(text)));
    }
}

// A strict XML reader accepts every record, and the validator's name and input come back unchanged:
// characters XML cannot hold are <char code="N"/> elements.
TEST_F(JournalTest, PointRecordsAreXmlAStrictReaderReadsBack)
{
    // The explicit length 4 keeps the zero character; built from the literal alone, the string
    // would end before it. The rest mixes control characters, line breaks, two noncharacters, a
    // lone surrogate and "]]>", which XML does not allow as it stands in text.
    const std::wstring odd = std::wstring(L"nul\0", 4) + L"\x01\x08\x0b\x0c\x1f\x7f tab\tlf\ncr\rcrlf\r\n"
                                                         L"<&>\"' \xfffe\xffff\xd800 中 \U0001F600 ]]> end";
    TextValidator validator(L"验证器\x02<&>");
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
    ASSERT_TRUE(JournalUtils::LogOrCompareCustomValidator(L"验证器\x02<&>", odd));
    JournalControl::StopRecording();

    QXmlStreamReader xml(QByteArray::fromStdString(ReadBytes(Folder() / "validator" / "session_1.xml")));
    std::map<QString, std::wstring> texts;
    QString field;
    while (!xml.atEnd()) {
        xml.readNext();
        // A char element leaves field as it is, so the character it stands for and the text after
        // it are added to the element around it.
        if (xml.isStartElement() && xml.name() != QLatin1String("char")) {
            field = xml.name().toString();
        } else if (xml.isStartElement()) {
            texts[field] += static_cast<wchar_t>(xml.attributes().value("code").toUInt());
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // Text of whitespace alone is the indentation between elements and would spoil the
            // comparison.
            texts[field] += xml.text().toString().toStdWString();
        }
    }
    // atEnd is also true after a parse error, so the loop can end early; the texts mean something
    // only once this holds.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts["validator"], L"验证器\x02<&>");
    EXPECT_EQ(texts["input"], odd);
}

// Folders named like point files, above the journal or its results: the validator's names hold one
// ".xml", their extension. A results folder reached from the journal's folder through such a folder
// cannot give one, and says so.
TEST_F(JournalTest, FoldersNamedXmlDoNotChangeThePointsNames)
{
    TextValidator validator(kName, [this] { return m_state; });
    const fs::path folder = TempPath() / "a.xml" / "B.XML journals";
    const fs::path journal = folder / "run.journal";
    ASSERT_TRUE(JournalControl::StartRecording(Wide(journal)));
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"x"));
    JournalControl::StopRecording();
    EXPECT_EQ(ReadBytes(journal), "validate \"" + Utf8(kName) + "\" \"x\" \"validator/run_1.xml\"\r\n");
    EXPECT_EQ(ReadBytes(folder / "validator" / "run_1.txt"), "input=x\r\nstate=A\r\n");

    // Seen from the journal's folder these are results and ../results. The folder a.xml lies above
    // both ends of the way, so its name does not enter the relative names.
    const fs::path results[] = {folder / "results", TempPath() / "a.xml" / "results"};
    for (const fs::path& resultFolder : results) {
        SCOPED_TRACE(resultFolder.string());
        EXPECT_EQ(Replay(journal, resultFolder), tolvhost::JournalRunner::Outcome::Passed)
            << Utf8(m_runner->GetError());
        EXPECT_EQ(ReadBytes(resultFolder / "validator" / "run_1.txt"), "input=x\r\nstate=A\r\n");
        JournalControl::StopReplaying();
    }
    // From a.xml/B.XML journals the way goes up two folders and then down into c.xml, so the
    // relative name holds ".xml" before its extension. A validator that cuts at the first ".xml"
    // would cut in the wrong place, and the point fails instead.
    EXPECT_EQ(Replay(journal, TempPath() / "c.xml" / "results"), tolvhost::JournalRunner::Outcome::Failed);
    EXPECT_EQ(JournalControl::GetReplayReport().at(0).message,
              L"the name ../../c.xml/results/validator/run_1.xml a validator would get for the point holds "
              L"\".xml\" before its extension; the folders between the journal's folder and the point's may "
              L"not have \".xml\" in their names");
}

TEST_F(JournalTest, CommandsFromOutsideACommandAreRecordedWithTheirParameters)
{
    TextValidator validator(kName);
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    // The journal lists the parameters by name, not in this order, and marks the numbers with int:
    // or int64:. The Id is 2^53 + 1, which a double cannot hold, so it would change if it passed
    // through one.
    const rask::CommandParameters parameters{{L"Input", L"a \"b\""},
                                             {L"Count", 3},
                                             {L"Id", static_cast<std::int64_t>(9007199254740993LL)},
                                             {L"Empty", L""}};
    EXPECT_TRUE(manager->RunCommandWithParameters(L"journalTestPoint", parameters));
    // The nested command is replayed by its outer one, so it is not a step.
    EXPECT_TRUE(manager->RunCommand(L"journalTestOuter"));
    {
        // While the scope lives, the click is the step: the command run inside it gets no line of
        // its own, but the point it makes still gets its validate line.
        const JournalRecorder::StepScope step;
        EXPECT_TRUE(JournalRecorder::AppendViewEvent(L"click", 12, -3));
        EXPECT_TRUE(manager->RunCommand(L"journalTestOuter"));
    }
    EXPECT_TRUE(JournalRecorder::AppendKey(L"esc"));
    EXPECT_TRUE(JournalRecorder::AppendWords({L"echo", L"#1", L"", L"a\\b"}));
    // An unknown command returns false and leaves no line in the journal.
    EXPECT_FALSE(manager->RunCommand(L"journalTestUnknown"));
    JournalControl::StopRecording();

    EXPECT_EQ(
        ReadBytes(Journal()),
        Utf8(
            L"command journalTestPoint Count=int:3 Empty= Id=int64:9007199254740993 \"Input=a \\\"b\\\"\"\r\n"
            L"validate \"文本验证器\" \"a \\\"b\\\"\" \"validator/session_1.xml\"\r\n"
            L"command journalTestOuter\r\n"
            L"validate \"文本验证器\" \"inner\" \"validator/session_2.xml\"\r\n"
            L"click 12 -3\r\n"
            L"validate \"文本验证器\" \"inner\" \"validator/session_3.xml\"\r\n"
            L"key esc\r\n"
            L"echo \"#1\" \"\" a\\b\r\n"));
    // Read back, every word is what was recorded.
    std::vector<std::wstring> words;
    std::wstring error;
    // Without its quotes the empty word would vanish. The backslash in a\b stands outside quotes
    // and is an ordinary character there, so it needs no doubling.
    ASSERT_TRUE(JournalRecorder::SplitLine(L"echo \"#1\" \"\" a\\b", words, error));
    EXPECT_EQ(words, (std::vector<std::wstring>{L"echo", L"#1", L"", L"a\\b"}));
}

TEST_F(JournalTest, ReplayComparesEachPointWithItsRecordedOutputAndReports)
{
    TextValidator validator(kName, [this] { return m_state; });
    Record({L"first", L"second"});
    // The second baseline is changed on disk: that point alone must fail.
    WriteBytes(Folder() / "validator" / "session_2.txt", "input=second\r\nstate=B\r\n");
    // Beside the session folder, so the replay's output does not overwrite the baselines.
    const fs::path results = TempPath() / "results";

    EXPECT_EQ(Replay(Journal(), results), tolvhost::JournalRunner::Outcome::Failed);
    // Holds the passed point as well as the failed one, in the journal's order.
    const auto report = JournalControl::GetReplayReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].number, 1);
    EXPECT_TRUE(report[0].passed);
    EXPECT_EQ(report[0].message, L"");
    EXPECT_EQ(report[0].resultFile, Wide(results / "validator" / "session_1.xml"));
    EXPECT_EQ(report[1].number, 2);
    EXPECT_EQ(report[1].input, L"second");
    EXPECT_FALSE(report[1].passed);
    // Both texts are quoted whole. Each ends in its own \r\n, and the \n after the baseline then
    // makes an empty line.
    EXPECT_EQ(report[1].message, L"differs from the baseline\nbaseline: input=second\r\nstate=B\r\n\nresult: "
                                 L"input=second\r\nstate=A\r\n");
    EXPECT_EQ(m_runner->GetError(), L"validation point 2 \"文本验证器\" failed: " + report[1].message);
    // The validator got the recorded input, its result name and the baseline, named from the journal's
    // folder.
    const std::vector<std::wstring> lastCalls(validator.Calls().end() - 3, validator.Calls().end());
    // The baseline is passed by the name of its .xml record, although the texts that differ are in
    // the .txt files beside the records.
    EXPECT_EQ(lastCalls, (std::vector<std::wstring>{
                             L"input second", L"generate ../results/validator/session_2.xml",
                             L"compare validator/session_2.xml | ../results/validator/session_2.xml"}));
    EXPECT_EQ(ReadBytes(results / "validator" / "session_1.txt"), "input=first\r\nstate=A\r\n");
    EXPECT_NE(ReadBytes(results / "validator" / "session_1.xml").find("<input>first</input>"),
              std::string::npos);

    ASSERT_TRUE(JournalControl::WriteReplayReport(Wide(results / "replay-report.txt")));
    // The message is indented by four spaces and its line breaks are all written as \r\n; the
    // empty lines come from the texts' own final breaks. session_2.txt has two lines, of which the
    // evidence shows the first.
    EXPECT_EQ(ReadBytes(results / "replay-report.txt"), Utf8(L"journal " + Wide(Journal()) + L"\r\n" +
                                                             L"point 1 passed: \"文本验证器\" \"first\"\r\n"
                                                             L"point 2 failed: \"文本验证器\" \"second\"\r\n"
                                                             L"    differs from the baseline\r\n"
                                                             L"    baseline: input=second\r\n"
                                                             L"    state=B\r\n"
                                                             L"\r\n"
                                                             L"    result: input=second\r\n"
                                                             L"    state=A\r\n"
                                                             L"\r\n"
                                                             L"    files beside the result:\r\n"
                                                             L"      session_2.txt: input=second\r\n"
                                                             L"2 points, 1 failed\r\n"));
    // A passed point lists nothing; a failed one what its validator left, short text files by first line.
    EXPECT_TRUE(report[0].evidence.empty());
    EXPECT_EQ(report[1].evidence, (std::vector<std::wstring>{L"session_2.txt: input=second"}));
}

TEST_F(JournalTest, ReplayFailuresNameWhatIsMissing)
{
    struct Case
    {
        const char* name;
        std::string journal;
        std::wstring message;
    };
    TextValidator validator(kName);
    const std::string name = Utf8(kName);
    // The first two cases fail at a validate line, the other two at a point made inside a command,
    // which has to match the journal's next point in name and input. The lines here end in \n
    // alone, which the reader takes as well.
    const Case cases[] = {
        {"missing baseline", "validate \"" + name + "\" \"a\" \"validator/gone_1.xml\"\n",
         L"no baseline validator/gone_1.txt"},
        {"unknown validator", "validate \"无此验证器\" \"a\" \"x.xml\"\n",
         L"no validator is named \"无此验证器\""},
        {"module point beyond the journal", "command journalTestPoint Input=a\n",
         L"journal out of sync: the journal has no validation point 1"},
        {"module point unlike the journal",
         "command journalTestPoint Input=b\nvalidate \"" + name + "\" \"a\" \"x.xml\"\n",
         L"journal out of sync: point 1 of the journal is \"文本验证器\" \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Journal(), c.journal);
        EXPECT_EQ(Replay(Journal(), TempPath() / "results"), tolvhost::JournalRunner::Outcome::Failed);
        const auto report = JournalControl::GetReplayReport();
        // One entry even where a validate line follows the command: after the mismatch that line
        // adds no second point.
        ASSERT_EQ(report.size(), 1u);
        EXPECT_FALSE(report[0].passed);
        EXPECT_EQ(report[0].message, c.message);
        JournalControl::StopReplaying();
    }
}

TEST_F(JournalTest, APointMadeByModuleCodeIsComparedOnceAtTheStepThatMakesIt)
{
    TextValidator validator(kName, [this] { return m_state; });
    ASSERT_TRUE(JournalControl::StartRecording(Wide(Journal())));
    ASSERT_TRUE(
        rask::ICommandManager::Get()->RunCommandWithParameters(L"journalTestPoint", {{L"Input", L"m"}}));
    // Made outside a command, so in the replay its validate line is what makes this point, whereas
    // "m" is made by the command line before it.
    EXPECT_TRUE(JournalUtils::LogOrCompareCustomValidator(kName, L"n"));
    JournalControl::StopRecording();

    // The recording has logged calls too, so just the growth from here on counts. Two points with
    // three calls give 6; if the validate line of "m" compared it a second time, there would be 9.
    const std::size_t recordedCalls = validator.Calls().size();
    EXPECT_EQ(Replay(Journal(), TempPath() / "results"), tolvhost::JournalRunner::Outcome::Passed)
        << Utf8(m_runner->GetError());
    const auto report = JournalControl::GetReplayReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].input, L"m");
    EXPECT_EQ(report[1].input, L"n");
    EXPECT_TRUE(report[0].passed && report[1].passed);
    // Two points, each with input, generate and compare.
    EXPECT_EQ(validator.Calls().size() - recordedCalls, 6u);
}

TEST_F(JournalTest, AValidateLineNeedsAJournalModeAndItsWords)
{
    TextValidator validator(kName);
    WriteBytes(Journal(), "validate \"" + Utf8(kName) + "\" \"a\" \"validator/x_1.xml\"\n");
    // Run directly and not through Replay, which would switch replay mode on. With no mode the
    // line is well formed but cannot be carried out, hence Failed and not BadJournal.
    tolvhost::JournalRunner runner(m_runOutput);
    EXPECT_EQ(runner.RunFile(Journal()), tolvhost::JournalRunner::Outcome::Failed);
    EXPECT_EQ(runner.GetError(), L"line 1: no journal is being recorded or replayed");
    EXPECT_TRUE(validator.Calls().empty());

    // The output name is left out, so in replay mode the line is rejected for its form before any
    // point is made.
    WriteBytes(Journal(), "validate \"" + Utf8(kName) + "\" \"a\"\n");
    EXPECT_EQ(Replay(Journal(), TempPath() / "results"), tolvhost::JournalRunner::Outcome::BadJournal);
    EXPECT_EQ(m_runner->GetError(), L"line 1: usage: validate NAME INPUT OUTPUT");
}

} // namespace
