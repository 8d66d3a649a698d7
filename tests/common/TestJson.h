#pragma once

#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testfiles {

// The file's JSON, read with the library the host writes it with; a parse error fails the test.
inline Json::Value ParseJson(const std::string& bytes)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) << errors;
    return root;
}

} // namespace testfiles
