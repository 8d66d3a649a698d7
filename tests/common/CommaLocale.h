#pragma once

#include <QLocale>

#include <clocale>
#include <locale>

// A locale with a decimal comma for the C and C++ library and Qt, while it lives.
class CommaLocale
{
public:
    CommaLocale() : m_previousQt(QLocale())
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name)) {
                m_previous = std::locale::global(std::locale(name));
                m_c = true;
                break;
            }
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        QLocale::setDefault(m_previousQt);
        if (m_c) {
            std::locale::global(m_previous);
            std::setlocale(LC_ALL, "C");
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    QLocale m_previousQt;
    std::locale m_previous;
    bool m_c = false;
};
