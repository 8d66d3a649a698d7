#pragma once

#include "rask/RaskExport.h"

#include <QString>

namespace rask::host {
template <typename T>
class NeverDestroyed;
} // namespace rask::host

// The style sheet of the current theme, which dialogs apply to themselves. A small light theme is built
// in; the host may replace it.
class RASK_EXPORT KaStyleSheetHelper
{
public:
    static KaStyleSheetHelper* Instance();

    QString GetCurrentStyleData() const;
    void SetCurrentStyleData(const QString& styleData);
    static QString GetBuiltInLightStyleData();

private:
    template <typename T>
    friend class rask::host::NeverDestroyed;
    KaStyleSheetHelper();

    QString m_styleData;
};
