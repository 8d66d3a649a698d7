// A component service for the end-to-end run of the property export through tolvhost:
//
//   category_export_server TABLE PORT_FILE RECORD_FILE
//
// TABLE holds one reply a line, "CODE<TAB>BODY" (UTF-8), each served as a 200 with a JSON content type.
// The server listens on 127.0.0.1 (LoopbackHttpServer), writes its port to PORT_FILE (whole, through a
// rename) and serves until its standard input closes. Then it writes RECORD_FILE: one line per request,
// "METHOD TARGET token=yes|no", where yes says that its Authorization header was exactly the value of
// $TOLV_EXPECTED_TOKEN. The token itself is never written or printed.
#include "rask/StringUtil.h"
#include "rask/testing/LoopbackHttpServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int Fail(const std::string& why)
{
    std::fprintf(stderr, "category_export_server: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TABLE PORT_FILE RECORD_FILE\n", argv[0]);
        return 2;
    }
    const char* expected = std::getenv("TOLV_EXPECTED_TOKEN");
    if (!expected || !*expected) {
        return Fail("TOLV_EXPECTED_TOKEN is not set");
    }
    rask::testing::LoopbackHttpServer server;
    if (!server.IsListening()) {
        return Fail(rask::StringUtil::ToString(server.Error()));
    }
    std::ifstream table(argv[1], std::ios::binary);
    if (!table) {
        return Fail(std::string("cannot read ") + argv[1]);
    }
    int replies = 0;
    for (std::string line; std::getline(table, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        rask::testing::LoopbackHttpServer::Reply reply;
        reply.body = line.substr(tab + 1);
        server.SetReply(rask::StringUtil::ToWString(line.substr(0, tab)), reply);
        ++replies;
    }
    const std::string portFile = argv[2];
    {
        std::ofstream port(portFile + ".part", std::ios::binary | std::ios::trunc);
        port << server.Port() << "\n";
        if (!port.flush()) {
            return Fail("cannot write " + portFile);
        }
    }
    std::error_code error;
    std::filesystem::rename(portFile + ".part", portFile, error);
    if (error) {
        return Fail("cannot write " + portFile + ": " + error.message());
    }
    std::fprintf(stderr, "category_export_server: %d replies on port %d\n", replies, server.Port());

    // Serves on cpprest's threads until the script closes our input.
    for (std::string ignored; std::getline(std::cin, ignored);) {
    }

    std::ofstream record(argv[3], std::ios::binary | std::ios::trunc);
    for (const auto& request : server.Requests()) {
        const bool carried = request.Header("Authorization") == std::optional<std::string>(expected);
        record << request.method << " " << request.target << " token=" << (carried ? "yes" : "no") << "\n";
    }
    return record.flush() ? 0 : Fail(std::string("cannot write ") + argv[3]);
}
