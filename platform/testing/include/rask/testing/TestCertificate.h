#pragma once

#include "rask/testing/TestingExport.h"

#include <string>

namespace rask::testing {

// A self-signed certificate and its unencrypted key, valid for a day, made by the openssl command (run
// with an argument list, no shell). The certificate is its own authority, so a client that trusts it as
// its CA file accepts a server presenting it for a name in subjectAltName.
class RASK_TESTING_EXPORT TestCertificate
{
public:
    // Writes two PEM files into the folder, named after subjectAltName ("IP:127.0.0.1",
    // "DNS:other.test", or several joined by ","). On failure IsValid() is false and Error() says why.
    static TestCertificate Create(const std::wstring& folder, const std::wstring& subjectAltName);

    bool IsValid() const { return m_error.empty(); }
    const std::wstring& CertificateFile() const { return m_certificateFile; }
    const std::wstring& KeyFile() const { return m_keyFile; }
    const std::wstring& Error() const { return m_error; }

private:
    std::wstring m_certificateFile;
    std::wstring m_keyFile;
    std::wstring m_error;
};

} // namespace rask::testing
