// Validation points: a point recorded with any validator name and input is written as a record that a
// strict XML reader accepts and that gives the name and input back, and as a `validate` line that a
// replay reads back as the same point, which then passes.
#include "FuzzSupport.h"

#include "TextValidator.h"

#include "rask/JournalUtils.h"
#include "rask/StringUtil.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/JournalControl.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using rask::testing::JournalControl;
using tolvfuzz::Check;

std::wstring Wide(const fs::path& path)
{
    return rask::StringUtil::ToWString(path.string());
}

// The text of the record's element, its <char code="N"/> elements read as the characters they stand for.
bool ReadRecord(const fs::path& file, std::wstring& validator, std::wstring& input, QString& error)
{
    // Both results are appended to and never cleared here, so the caller has to pass empty
    // strings.
    QFile xml(QString::fromStdString(file.string()));
    if (!xml.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open the record");
        return false;
    }
    QXmlStreamReader reader(&xml);
    // Points at the string being filled, and is null outside the two elements, so the blanks and
    // line breaks between elements are dropped.
    std::wstring* into = nullptr;
    // atEnd() also turns true on a parse error, so malformed XML ends the loop, and the error is
    // picked up after it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            if (name == QLatin1String("validator")) {
                into = &validator;
            } else if (name == QLatin1String("input")) {
                into = &input;
            } else if (name == QLatin1String("char") && into) {
                // Text may arrive in several pieces around a char element. For a, then a char
                // element with code 1, then b, the string grows to "a", "a\x01" and "a\x01b", all
                // through the same pointer.
                bool ok = false;
                const uint code = reader.attributes().value(QLatin1String("code")).toUInt(&ok);
                if (!ok) {
                    error = QStringLiteral("a char element without a code");
                    return false;
                }
                *into += static_cast<wchar_t>(code);
            }
        } else if (reader.isEndElement() && reader.name() != QLatin1String("char")) {
            // The end of a char element does not come here: clearing the pointer there would lose
            // the rest of the text that follows it in the same element.
            into = nullptr;
        } else if (reader.isCharacters() && into) {
            *into += reader.text().toString().toStdWString();
        }
    }
    // The texts count only when this returns true, since a document that breaks off halfway leaves
    // them partly filled.
    error = reader.errorString();
    return !reader.hasError();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::wstring> words = tolvfuzz::SplitWords(tolvfuzz::Bytes(data, size));
    // Fewer than two words are filled up with empty ones and further words are dropped, so an
    // empty name or input is tested too. The references are taken after this because resizing may
    // move the strings.
    words.resize(2);
    const std::wstring& name = words[0];
    const std::wstring& input = words[1];
    // One of its own for each input: the validator keeps a log of its calls.
    const journaltest::TextValidator validator(name);

    const fs::path folder = tolvfuzz::WorkFolder() / "points";
    std::error_code ignored;
    // Each input starts from an empty folder, so a record left by the input before cannot pass for
    // this one's.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path journal = folder / "p.journal";

    Check(JournalControl::StartRecording(Wide(journal)), "a journal can be recorded");
    const bool recorded = rask::JournalUtils::LogOrCompareCustomValidator(name, input);
    // Fetched before the recording stops, and used only for the message of the check below, which
    // falls back to the name when the list is empty.
    const std::vector<std::wstring> failures = JournalControl::GetRecordingFailures();
    JournalControl::StopRecording();
    Check(recorded, "a point of a validator that writes its output is recorded",
          failures.empty() ? name : failures.front());

    std::wstring recordName;
    std::wstring recordInput;
    QString xmlError;
    // The record lies in a "validator" folder beside the journal, named after the journal's stem
    // and the point's number: p.journal and its first point give p_1.xml.
    Check(ReadRecord(folder / "validator" / "p_1.xml", recordName, recordInput, xmlError),
          "a point's record is well-formed XML", xmlError.toStdWString());
    Check(recordName == name && recordInput == input, "a point's record gives its name and input back",
          recordName + L" | " + recordInput);

    std::vector<std::wstring> lines;
    std::wstring error;
    Check(rask::host::JournalRecorder::ReadLines(journal, lines, error) && lines.size() == 1,
          "a recorded point is one journal line", error);
    // The line must split into exactly four words: the step, the name, the input and the record's
    // path relative to the journal's folder, whatever blanks or quotes the fuzzed words hold.
    std::vector<std::wstring> line;
    Check(rask::host::JournalRecorder::SplitLine(lines[0], line, error) &&
              line == std::vector<std::wstring>{L"validate", name, input, L"validator/p_1.xml"},
          "a point's journal line reads as the point", lines[0]);

    // The same call that recorded the point now compares it with the journal. Results go to a
    // folder of their own, so the recorded files stay apart from the replay's.
    Check(JournalControl::StartReplaying(Wide(journal), Wide(folder / "results")), "the journal replays");
    const bool passed = rask::JournalUtils::LogOrCompareCustomValidator(name, input);
    const std::wstring report = JournalControl::FormatReplayReport();
    JournalControl::StopReplaying();
    Check(passed, "a replay reads the point back and it passes", report);
    return 0;
}
