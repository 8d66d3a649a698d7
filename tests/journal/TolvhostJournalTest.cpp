/*
 * Runs tolvhost as a child process on journals written to a temporary folder, and judges it by its
 * exit code, its output and the files it leaves. A test writes a journal with WriteBytes, passes
 * "record" or "run" to Tolvhost(), then checks the outcome, often byte for byte with ReadBytes. A
 * recording has to come before its replay, because the replay needs the journal and baselines that
 * the recording wrote. The parameterized test at the end repeats one journal with a different
 * throwing step in the middle.
 */
#include "HostTest.h"
#include "rask/StringUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch
// with the expected text.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

QString Arg(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

struct HostRun
{
    // Stays -1 when the host fails to start, crashes or runs out of time, so none of the codes 0,
    // 1 and 2 expected below can match.
    int exitCode = -1;
    std::string output;
};

// tolvhost as a process, with the test add-in whose validator "文本验证器" records the element count.
HostRun Tolvhost(const QStringList& arguments, const fs::path& workingDirectory)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(Arg(workingDirectory));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go to the program as a list with no shell in between, so names with quotes or
    // $() arrive unchanged.
    process.start(TOLVHOST_PATH, QStringList{"--addin", JOURNAL_TEST_ADDIN_PATH} + arguments);
    HostRun run;
    // The limit is 60000 ms, one minute. After the kill a second wait lets the child end before
    // the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(5000);
        run.output = "tolvhost did not finish";
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = process.readAll().toStdString();
    return run;
}

class TolvhostJournalTest : public HostTest
{
protected:
    // Blanks, quotes and shell characters in the folder and file names; a leading "-" for both.
    fs::path Folder() const { return TempPath() / "-my journals \"q\" ;&$(touch canary) [1] @x"; }
    fs::path RecordedJournal() const { return Folder() / "-rec \"1\" ;&$(x)[1]@.journal"; }
};

TEST_F(TolvhostJournalTest, RecordedJournalReplaysToAPassAndAChangedModelFails)
{
    const std::string name = StringUtil::ToString(L"文本验证器");
    const fs::path input = Folder() / "in put.journal";
    WriteBytes(input, "# steps without a window\n"
                      "document new \"项 目\"\n"
                      "element add \"墙 1\" BICU_GENERIC_MODEL 0 0 0 100 100 100\n"
                      "validate \"" +
                          name +
                          "\" \"Scope={0,0,10,10} \\\"q\\\"\"\n"
                          "command journalTestCapture \"Input=second point\"\n");

    const HostRun record = Tolvhost({"record", Arg(input), Arg(RecordedJournal())}, TempPath());
    ASSERT_EQ(record.exitCode, 0) << record.output;
    // The recording drops the comment line, ends lines in \r\n and gives each point a file name
    // made from the journal's own name and a counter, _1 then _2. The capture command stays and is
    // followed by a validate line for the point it made.
    EXPECT_EQ(ReadBytes(RecordedJournal()),
              "document new \"项 目\"\r\n"
              "element add \"墙 1\" BICU_GENERIC_MODEL 0 0 0 100 100 100\r\n"
              "validate \"" +
                  name +
                  "\" \"Scope={0,0,10,10} \\\"q\\\"\" \"validator/-rec \\\"1\\\" ;&$(x)[1]@_1.xml\"\r\n"
                  "command journalTestCapture \"Input=second point\"\r\n"
                  "validate \"" +
                  name + "\" \"second point\" \"validator/-rec \\\"1\\\" ;&$(x)[1]@_2.xml\"\r\n");
    // The validator swaps .xml for .txt, so the baseline of point 2 lies under this name. Its
    // state=1 is the one element the journal added.
    const fs::path baseline = Folder() / "validator" / "-rec \"1\" ;&$(x)[1]@_2.txt";
    EXPECT_EQ(ReadBytes(baseline), "input=second point\r\nstate=1\r\n");

    // Replayed from another working directory: every name comes from the journal's folder.
    const HostRun replay = Tolvhost({"run", Arg(RecordedJournal())}, TempPath() / "tmp");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const fs::path results = Folder() / "results";
    // The capture command and the validate line after it count as one point on replay, so the
    // total is 2 and not 3.
    EXPECT_EQ(ReadBytes(results / "replay-report.txt"), "journal " + RecordedJournal().string() +
                                                            "\r\n"
                                                            "point 1 passed: \"" +
                                                            name +
                                                            "\" \"Scope={0,0,10,10} \\\"q\\\"\"\r\n"
                                                            "point 2 passed: \"" +
                                                            name +
                                                            "\" \"second point\"\r\n"
                                                            "2 points, 0 failed\r\n");
    EXPECT_EQ(ReadBytes(results / "validator" / "-rec \"1\" ;&$(x)[1]@_2.txt"), ReadBytes(baseline));
    EXPECT_NE(replay.output.find("point 2 passed"), std::string::npos);

    // One more element before the points: both fail, the run goes on to the end and fails.
    std::string changed = ReadBytes(RecordedJournal());
    // The search stops at the first validate line, so the new element exists before either point
    // and the state becomes 2 where the baselines say 1.
    changed.insert(changed.find("validate"),
                   "element add \"墙 2\" BICU_GENERIC_MODEL\r\necho last-line-ran\r\n");
    changed += "echo after-the-points\r\n";
    const fs::path changedJournal = Folder() / "changed.journal";
    WriteBytes(changedJournal, changed);
    const fs::path otherResults = TempPath() / "-other results";
    const HostRun failing =
        Tolvhost({"run", Arg(changedJournal), "--results", Arg(otherResults)}, TempPath());
    EXPECT_EQ(failing.exitCode, 1) << failing.output;
    EXPECT_NE(failing.output.find("after-the-points"), std::string::npos);
    EXPECT_NE(failing.output.find("tolvhost: validation point 1 \"" + name +
                                  "\" failed: differs from the baseline"),
              std::string::npos)
        << failing.output;
    const std::string report = ReadBytes(otherResults / "replay-report.txt");
    EXPECT_NE(report.find("point 1 failed"), std::string::npos) << report;
    EXPECT_NE(report.find("    result: input=second point\r\n    state=2\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("2 points, 2 failed\r\n"), std::string::npos) << report;
    // Results are named after the journal being run, while the baselines keep the recorded names
    // given in its validate lines.
    EXPECT_TRUE(fs::exists(otherResults / "validator" / "changed_1.xml"));
    // No name was ever given to a shell.
    EXPECT_FALSE(fs::exists(TempPath() / "canary"));
    // The folder name holds $(touch canary), so a shell expanding it would leave this file in its
    // working directory.
    EXPECT_FALSE(fs::exists(Folder() / "canary"));
}

TEST_F(TolvhostJournalTest, RecordingKeepsPathsValidFromTheRecordedJournalsFolder)
{
    const fs::path source = Folder() / "in";
    const fs::path target = Folder() / "out" / "deeper";
    WriteBytes(source / "make.journal", "document new\n"
                                        "element add a BICU_GENERIC_MODEL\n"
                                        "document save \"model 1.vem\"\n");
    // Makes the model that in.journal opens. The host runs in TempPath(), so the later open finds
    // the file only if both names are taken from the journal's folder.
    ASSERT_EQ(Tolvhost({"run", Arg(source / "make.journal")}, TempPath()).exitCode, 0);
    WriteBytes(source / "in.journal", "document open \"model 1.vem\"\nexpect elements 1\n");

    const HostRun record =
        Tolvhost({"record", Arg(source / "in.journal"), Arg(target / "out.journal")}, TempPath());
    ASSERT_EQ(record.exitCode, 0) << record.output;
    // From out/deeper, two steps up lead to the common folder and from there into in, hence
    // "../../in/".
    EXPECT_EQ(ReadBytes(target / "out.journal"),
              "document open \"../../in/model 1.vem\"\r\nexpect elements 1\r\n");
    const HostRun replay = Tolvhost({"run", Arg(target / "out.journal")}, TempPath());
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(ReadBytes(target / "results" / "replay-report.txt"),
              "journal " + (target / "out.journal").string() + "\r\n0 points, 0 failed\r\n");

    // Recording over the journal being replayed would lose it.
    const HostRun same =
        Tolvhost({"record", Arg(source / "in.journal"), Arg(source / "in.journal")}, TempPath());
    // Code 2 marks the refused recording, apart from 1 for failed points, and the journal must
    // keep even its plain \n line ends.
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_EQ(ReadBytes(source / "in.journal"), "document open \"model 1.vem\"\nexpect elements 1\n");
}

TEST_F(TolvhostJournalTest, AFileNamedCancelIsRecordedAsAFileNotAsCancel)
{
    const fs::path source = Folder() / "in";
    WriteBytes(source / "cancel", "a file");
    WriteBytes(source / "in.journal", "document new\n"
                                      "answer open ./cancel\n"
                                      "command journalTestOpenFile\n"
                                      "expect notification \"opened cancel\"\n");
    ASSERT_EQ(Tolvhost({"run", Arg(source / "in.journal")}, TempPath()).exitCode, 0);

    const HostRun record =
        Tolvhost({"record", Arg(source / "in.journal"), Arg(source / "out.journal")}, TempPath());
    ASSERT_EQ(record.exitCode, 0) << record.output;
    // As a bare "cancel" the answer would stand for cancelling the dialog, and the replay would
    // get "cancelled" where "opened cancel" is expected.
    EXPECT_NE(ReadBytes(source / "out.journal").find("answer open ./cancel\r\n"), std::string::npos)
        << ReadBytes(source / "out.journal");
    const HostRun replay = Tolvhost({"run", Arg(source / "out.journal")}, TempPath());
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

TEST_F(TolvhostJournalTest, ExceptionInASlotIsReportedAndTheRunGoesOn)
{
    const fs::path journal = TempPath() / "slot.journal";
    // The slot runs from a zero timer once the command has returned, and leaves one element in an
    // open transaction. The count of 0 shows that this element is gone again; the later add and
    // the count of 1 show that the document still takes changes.
    WriteBytes(journal, "document new\n"
                        "command journalTestThrowingSlot\n"
                        "expect elements 0\n"
                        "element add after BICU_GENERIC_MODEL\n"
                        "expect elements 1\n"
                        "expect undo 0\n");

    const HostRun run = Tolvhost({"run", Arg(journal)}, TempPath());

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(StringUtil::ToString(L"抛出异常：槽坏了")), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("journal passed"), std::string::npos) << run.output;
}

// Steps that reach module code outside any Qt event, run as the event loop would run it.
struct ThrowingStepCase
{
    // Also used as the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* step;
    const wchar_t* reported;
    // A command that cannot say whether it is enabled is not run, and its step fails.
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo(const ThrowingStepCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already brings in the GoogleTest base class, so just the parameter interface is
// added; TestWithParam would bring a second copy of that base.
class ThrowingStepTest : public TolvhostJournalTest, public ::testing::WithParamInterface<ThrowingStepCase>
{};

TEST_P(ThrowingStepTest, IsReportedAndTheHostGoesOn)
{
    const ThrowingStepCase& c = GetParam();
    const fs::path journal = TempPath() / "step.journal";
    WriteBytes(journal, std::string("document new\n"
                                    "command journalTestThrowingWidgets\n") +
                            c.step +
                            "\nexpect elements 0\n"
                            "element add after BICU_GENERIC_MODEL\n"
                            "expect elements 1\n"
                            "expect undo 0\n");

    const HostRun run = Tolvhost({"run", Arg(journal)}, TempPath());

    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(StringUtil::ToString(std::wstring(L"抛出异常：") + c.reported)),
              std::string::npos)
        << run.output;
    if (c.exitCode == 0) {
        EXPECT_NE(run.output.find("journal passed"), std::string::npos) << run.output;
    } else {
        EXPECT_NE(run.output.find("line 3: command journalTestThrowingQuestion failed"), std::string::npos)
            << run.output;
    }
}

// Value 3 differs from the spin box's initial 0, so valueChanged is emitted and its slot throws;
// setting 0 would emit nothing.
INSTANTIATE_TEST_SUITE_P(
    Steps, ThrowingStepTest,
    ::testing::Values(
        ThrowingStepCase{"ButtonClicked", "widget journalTestWindow/throwButton click", L"按钮坏了", 0},
        ThrowingStepCase{"SpinBoxValue", "widget journalTestWindow/throwSpin value 3", L"数值坏了", 0},
        ThrowingStepCase{"WhetherACommandIsEnabled", "command journalTestThrowingQuestion", L"问启用坏了",
                         1}),
    [](const ::testing::TestParamInfo<ThrowingStepCase>& info) { return std::string(info.param.name); });

} // namespace
