/*
 * Turns the validator interface into plain text files that a test can read back, and lets the test
 * steer how the calls turn out. SetValidatorInput has to come before GenerateOutputResult, which
 * writes the stored input and a freshly read state to a file. Compare works from the files alone
 * and uses neither the stored input nor the state, so it can judge files written by another
 * instance or process.
 */
#pragma once

#include "rask/IJournalValidator.h"
#include "rask/StringUtil.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace journaltest {

// A journal validator for tests. Its output is a text file beside the output name (the name with its
// first ".xml" replaced by ".txt", as modules derive their files) holding the input and a state read at
// that moment; Compare compares the two files byte for byte. Every call is logged.
class TextValidator final : public rask::IJournalValidator
{
public:
    // The state function may be left empty; the state text is then empty and the file ends in
    // "state=" and a line break.
    explicit TextValidator(std::wstring name, std::function<std::wstring()> state = {})
        : m_name(std::move(name)), m_state(std::move(state))
    {}

    std::wstring GetName() const override { return m_name; }
    std::wstring GetDescription() const override { return L"文本比对"; }
    void SetValidatorInput(const std::wstring& input) override
    {
        m_calls.push_back(L"input " + input);
        m_input = input;
    }
    std::wstring GetValidatorInput() const override { return m_input; }
    bool GenerateOutputResult(const std::wstring& outputFile) override
    {
        m_calls.push_back(L"generate " + outputFile);
        if (!m_writes) {
            return m_generates;
        }
        // Binary mode keeps the \r\n as written, which the byte comparison needs. The file is
        // written even when m_generates is false, so a failing result can still leave a file.
        std::ofstream out(Path(TextFile(outputFile)), std::ios::binary | std::ios::trunc);
        out << rask::StringUtil::ToString(L"input=" + m_input + L"\r\nstate=" + (m_state ? m_state() : L"") +
                                          L"\r\n");
        return static_cast<bool>(out) && m_generates;
    }
    bool Compare(const std::wstring& baselineFile, const std::wstring& resultFile,
                 std::wstring& message) override
    {
        m_calls.push_back(L"compare " + baselineFile + L" | " + resultFile);
        std::string baseline;
        std::string result;
        // The baseline is read first, so when both files are missing the message names the
        // baseline. On success message keeps what the caller had in it.
        if (!Read(TextFile(baselineFile), baseline)) {
            message = L"no baseline " + TextFile(baselineFile);
            return false;
        }
        if (!Read(TextFile(resultFile), result)) {
            message = L"no result " + TextFile(resultFile);
            return false;
        }
        if (baseline != result) {
            message = L"differs from the baseline\nbaseline: " + rask::StringUtil::ToWString(baseline) +
                      L"\nresult: " + rask::StringUtil::ToWString(result);
            return false;
        }
        return true;
    }

    void SetName(const std::wstring& name) { m_name = name; }
    void SetGenerates(bool generates) { m_generates = generates; }
    // Off: GenerateOutputResult writes no file, whatever it returns.
    void SetWrites(bool writes) { m_writes = writes; }
    const std::vector<std::wstring>& Calls() const { return m_calls; }

    static std::wstring TextFile(const std::wstring& xmlName)
    {
        std::wstring name = xmlName;
        const std::size_t at = name.find(L".xml");
        // For example "validator/a_1.xml" becomes "validator/a_1.txt", while "a" has nothing to
        // replace and becomes "a.txt".
        return at == std::wstring::npos ? name + L".txt" : name.replace(at, 4, L".txt");
    }

private:
    static std::filesystem::path Path(const std::wstring& path)
    {
        return std::filesystem::path(rask::StringUtil::ToString(path));
    }
    static bool Read(const std::wstring& file, std::string& bytes)
    {
        std::ifstream in(Path(file), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened sets the fail bit and gives false; an empty file counts as
        // read, with no bytes.
        return static_cast<bool>(in) || in.eof();
    }

    std::wstring m_name;
    std::function<std::wstring()> m_state;
    std::wstring m_input;
    bool m_generates = true;
    bool m_writes = true;
    std::vector<std::wstring> m_calls;
};

} // namespace journaltest
