#pragma once

namespace vem {

// The result of loading a linked model. Plain values: they cross the host's interfaces as int.
enum LinkLoadStatus : int
{
    Failed = 0,
    Loaded = 1,
    FileMissing = 2,
    CannotOpen = 3,
    OpenAsMainDocument = 4,
    HasNestedLinks = 5,
    IsFamilyFile = 6,
    AlreadyLinked = 7
};

// The message shown for a status, as a source text of the module's translation context; null for Loaded
// and for values outside the list.
constexpr const wchar_t* GetLinkLoadStatusText(int status)
{
    switch (status) {
    case Failed:
        return L"链接模型失败";
    case FileMissing:
        return L"链接文件不存在";
    case CannotOpen:
        return L"无法打开链接文件";
    case OpenAsMainDocument:
        return L"链接文件已在应用中以主文档方式打开";
    case HasNestedLinks:
        return L"链接文件中存在链接嵌套，目前暂不加载嵌套部分";
    case IsFamilyFile:
        return L"链接文件为族文件，目前暂不支持链接族文件";
    case AlreadyLinked:
        return L"链接文件已被当前文档链接";
    default:
        return nullptr;
    }
}

// Where a linked model is placed in the host document.
enum LinkPlacementType : int
{
    AutoOriginToOrigin = 0,
    AutoCenterToCenter = 1, // the default
    AutoBySharedCoordinates = 2,
    ManualOriginAtPoint = 3,
    ManualCenterAtPoint = 4
};

} // namespace vem
