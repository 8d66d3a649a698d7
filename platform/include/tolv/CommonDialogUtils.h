#pragma once

#include "rask/RaskExport.h"

class QString;

namespace tolv {

class RASK_EXPORT CommonDialogUtils
{
public:
    // The number at the start of the text, in the C locale whatever the locale is: blanks, an optional
    // sign, digits with an optional point and fraction (".5" and "5." count) and an optional exponent
    // with its digits. What follows ("15.000000 mm") is ignored. 0 when the text starts with no number
    // or the number is out of range ("nan", "1e999").
    static double GetNumberFromInput(const QString& text);
};

} // namespace tolv
