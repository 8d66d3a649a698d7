#pragma once

#include <random>
#include <string>

namespace testfiles {

// A printable token that no source holds: the prefix and 40 random letters and digits.
inline std::string RandomToken(const std::string& prefix)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> digit(0, sizeof(kDigits) - 2);
    std::string token = prefix;
    for (int i = 0; i < 40; ++i) {
        token += kDigits[digit(device)];
    }
    return token;
}

} // namespace testfiles
