// The batch tool's folder list: every name is a non-blank trimmed line of the file, and the names written
// as a list file again (byte-order mark, CR LF) read as the same names.
#include "FuzzSupport.h"

#include "Command/CmdLoadFamiliesAndLayout.h"
#include "rask/StringUtil.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::StringUtil;
    using tolv::CmdLoadFamiliesAndLayout;
    using tolvfuzz::Check;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::vector<std::wstring> names =
        CmdLoadFamiliesAndLayout::ReadFolderNames(tolvfuzz::WriteWorkFile("folders.txt", bytes));
    const std::wstring text = StringUtil::ToWString(bytes);
    std::string written = "\xEF\xBB\xBF";
    for (const std::wstring& name : names) {
        Check(!name.empty() && StringUtil::TrimSpace(name) == name && name.find(L'\n') == std::wstring::npos,
              "a folder name is a non-blank trimmed line", name);
        Check(text.find(name) != std::wstring::npos, "a folder name is text of the list file", name);
        written += StringUtil::ToString(name) + "\r\n";
    }
    const std::vector<std::wstring> again =
        CmdLoadFamiliesAndLayout::ReadFolderNames(tolvfuzz::WriteWorkFile("again.txt", written));
    Check(again == names, "the names written as a list file again read as the same names");
    return 0;
}
