// The snapshot validator's input ("Scope={x1,y1,x2,y2} Tolerance=T OffScreen=0|1") through the validator
// itself, on a small view: a result is an image inside the canvas and no result leaves no image; a copy of
// the validator makes the same image. An input in the form the capture tool writes, with numbers taken
// from the bytes, gives an image of the scope cut to the canvas, or of the whole canvas off screen.
#include "FuzzSupport.h"

#include "SnapshotValidator/SnapshotValidator.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/testing/SceneBuilder.h"

#include <QImageReader>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using tolvfuzz::Check;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

std::unique_ptr<rask::testing::SceneBuilder> s_scene;

std::wstring Wide(const fs::path& path)
{
    return rask::StringUtil::ToWString(path.string());
}

std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The image the validator made for the input (its size; invalid when it made none) and the image's bytes.
bool Generate(tolv::SnapshotValidator& validator, const std::wstring& input, QSize& size, std::string& bytes)
{
    const fs::path image = tolvfuzz::WorkFolder() / "snapshot_1.png";
    std::error_code ignored;
    fs::remove(image, ignored);
    validator.SetValidatorInput(input);
    Check(validator.GetValidatorInput() == input, "the validator keeps its input", input);
    const bool made = validator.GenerateOutputResult(Wide(tolvfuzz::WorkFolder() / "snapshot_1.xml"));
    size = QImageReader(QString::fromStdString(image.string())).size();
    bytes = FileBytes(image);
    Check(made == size.isValid(), "the validator makes an image exactly when it gives a result", input);
    if (made) {
        Check(size.width() >= 1 && size.width() <= kWidth && size.height() >= 1 && size.height() <= kHeight,
              "a snapshot lies inside the canvas", input);
    }
    return made;
}

std::int32_t Int32At(const std::string& bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    s_scene = std::make_unique<rask::testing::SceneBuilder>(L"截图");
    s_scene->AddBoxElement(L"墙", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                           rask::Vector3d(-200, -150, 0), rask::Vector3d(300, 100, 3000));
    s_scene->GetView()->GetCanvas()->Resize(kWidth, kHeight);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::wstring input = rask::StringUtil::ToWString(bytes);
    tolv::SnapshotValidator validator;
    QSize imageSize;
    std::string image;
    const bool made = Generate(validator, input, imageSize, image);
    tolv::SnapshotValidator copy(validator);
    QSize copySize;
    std::string copyImage;
    Check(Generate(copy, input, copySize, copyImage) == made && copyImage == image,
          "a copy of the validator makes the same image", input);

    if (bytes.size() < 17) {
        return 0;
    }
    const std::int32_t x1 = Int32At(bytes, 0);
    const std::int32_t y1 = Int32At(bytes, 4);
    const std::int32_t x2 = Int32At(bytes, 8);
    const std::int32_t y2 = Int32At(bytes, 12);
    const bool offScreen = (bytes[16] & 1) != 0;
    const std::wstring written = L"Scope={" + std::to_wstring(x1) + L"," + std::to_wstring(y1) + L"," +
                                 std::to_wstring(x2) + L"," + std::to_wstring(y2) +
                                 L"} Tolerance=0.05 OffScreen=" + (offScreen ? L"1" : L"0");
    const bool writtenMade = Generate(validator, written, imageSize, image);
    if (offScreen) {
        Check(writtenMade && imageSize == QSize(kWidth, kHeight),
              "an off-screen snapshot is the whole canvas", written);
        return 0;
    }
    const std::int64_t width = std::min<std::int64_t>(x2, kWidth) - std::max<std::int64_t>(x1, 0);
    const std::int64_t height = std::min<std::int64_t>(y2, kHeight) - std::max<std::int64_t>(y1, 0);
    if (width <= 0 || height <= 0) {
        Check(!writtenMade, "a scope outside the canvas makes no snapshot", written);
        return 0;
    }
    Check(writtenMade && imageSize == QSize(static_cast<int>(width), static_cast<int>(height)),
          "a snapshot is its scope cut to the canvas", written);
    return 0;
}
