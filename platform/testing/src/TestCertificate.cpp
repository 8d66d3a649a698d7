/*
 * Makes a short-lived self-signed certificate and its key by running the openssl program, which
 * has to be found on the machine. Both file names are derived from the subject alternative name,
 * and the returned object carries the two paths. Failure is reported through its error text, not
 * by an exception from the file checks.
 */
#include "rask/testing/TestCertificate.h"

#include "rask/FilePath.h"
#include "rask/HostSystem.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace rask::testing {

TestCertificate TestCertificate::Create(const std::wstring& folder, const std::wstring& subjectAltName)
{
    TestCertificate made;
    std::wstring stem;
    for (const wchar_t c : subjectAltName) {
        stem += (c < 0x80 && std::iswalnum(c)) || c == L'.' || c == L'-' ? c : L'_';
    }
    const std::filesystem::path base = FilePath::ToFsPath(folder);
    std::error_code error;
    std::filesystem::create_directories(base, error);
    made.m_certificateFile = FilePath::FromFsPath(base / FilePath::ToFsPath(L"cert-" + stem + L".pem"));
    made.m_keyFile = FilePath::FromFsPath(base / FilePath::ToFsPath(L"key-" + stem + L".pem"));

    HostSystem::ProcessOptions options;
    options.program = L"openssl";
    // -nodes leaves the key unencrypted, so openssl doesn't stop to ask for a passphrase.
    options.arguments = {L"req",
                         L"-x509",
                         L"-newkey",
                         L"rsa:2048",
                         L"-nodes",
                         L"-days",
                         L"1",
                         L"-subj",
                         L"/CN=tolv test",
                         L"-addext",
                         L"subjectAltName=" + subjectAltName,
                         L"-keyout",
                         made.m_keyFile,
                         L"-out",
                         made.m_certificateFile};
    const HostSystem::ProcessResult result = HostSystem::RunProcess(options);
    if (!result.started || result.exitCode != 0) {
        // The runner's own message wins; the exit code is reported only when there is none.
        made.m_error = result.error.empty()
                           ? L"openssl req ended with exit code " + std::to_wstring(result.exitCode)
                           : result.error;
    } else if (!std::filesystem::is_regular_file(FilePath::ToFsPath(made.m_certificateFile), error) ||
               !std::filesystem::is_regular_file(FilePath::ToFsPath(made.m_keyFile), error)) {
        made.m_error = L"openssl req made no certificate and key";
    }
    return made;
}

} // namespace rask::testing
