#pragma once

#include "HostTest.h"
#include "TestFiles.h"
#include "TestJson.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentComparison.h"
#include "tolv/IMepElement.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "vem/ILevel.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace filetest {

using testfiles::FsPath;
using testfiles::ParseJson;
using testfiles::ReadBytes;
using testfiles::Utf8;
using testfiles::WriteBytes;

// Everything a user of the host's interfaces can see of the model, one line per element in id order: two
// documents with the same text hold the same model.
inline std::string Describe(rask::IDocument* document)
{
    return Utf8(rask::testing::DocumentSnapshot::Of(document).ToText());
}

} // namespace filetest
