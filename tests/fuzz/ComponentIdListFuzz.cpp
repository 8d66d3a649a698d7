// The preload's list of components: every entry is the text of its line after the prefix, the lines taken
// in order, and the entries written as a list file again (byte-order mark, CR LF) read as the same entries.
#include "FuzzSupport.h"

#include "ComponentIdList.h"
#include "rask/StringUtil.h"

#include <string>
#include <vector>

namespace {

using tolv::ComponentIdListEntry;

// The lines with a prefix, each after its prefix; a line ends at LF or at the end, one CR before it is
// not part of it.
std::vector<std::string> PrefixedLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    const std::string text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 2 && line[1] == ':' && (line[0] == 'F' || line[0] == 'T' || line[0] == 'N')) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

char PrefixOf(ComponentIdListEntry::Kind kind)
{
    switch (kind) {
    case ComponentIdListEntry::Kind::PublicId:
        return 'F';
    case ComponentIdListEntry::Kind::TableName:
        return 'T';
    case ComponentIdListEntry::Kind::Name:
        break;
    }
    return 'N';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::StringUtil;
    using tolvfuzz::Check;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::vector<ComponentIdListEntry> entries = tolv::ParseComponentIdList(bytes);
    const std::vector<std::string> lines = PrefixedLines(bytes);
    Check(entries.size() == lines.size(), "every line with a prefix gives one entry");
    std::string written = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Check(PrefixOf(entries[i].kind) == lines[i][0], "an entry is of its line's kind", entries[i].text);
        Check(entries[i].text == StringUtil::ToWString(lines[i].substr(2)),
              "an entry is the text of its line after the prefix", entries[i].text);
        written +=
            std::string(1, PrefixOf(entries[i].kind)) + ":" + StringUtil::ToString(entries[i].text) + "\r\n";
    }
    Check(tolv::ReadComponentIdList(tolvfuzz::WriteWorkFile("ids.txt", bytes)) == entries,
          "the list file reads as its bytes parse");
    Check(tolv::ParseComponentIdList(written) == entries,
          "the entries written as a list file again read as the same entries");
    return 0;
}
