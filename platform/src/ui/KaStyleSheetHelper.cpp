/*
 * Holds the current style sheet text for the whole process, starting with a built-in light style.
 * Setting another text only replaces the stored string; no widget is restyled here, so the text
 * still has to be applied to take effect.
 */
#include "ka/KaStyleSheetHelper.h"

#include "foundation/HostSingleton.h"

namespace {

// No background for dialogs: their forms set the palette, which a background rule would replace.
const char* const LIGHT_STYLE = R"(QDialog[use_dron_title="true"] { border: 1px solid #c8c8c8; }
KaTitleBar { background-color: #ffffff; border-bottom: 1px solid #dcdcdc; }
KaTitleBar QLabel#titleLabel { color: #333333; padding-left: 4px; }
KaTitleBar QToolButton { border: none; background: transparent; }
KaTitleBar QToolButton:hover { background-color: #e5e5e5; }
KaTitleBar QToolButton#closeButton:hover { background-color: #e81123; }
QPushButton { background-color: #ffffff; border: 1px solid #adadad; border-radius: 2px; }
QPushButton:hover { background-color: #e5f1fb; border-color: #0078d7; }
QPushButton:default { border-color: #0078d7; }
QComboBox { background-color: #ffffff; border: 1px solid #adadad; padding-left: 4px; }
)";

} // namespace

KaStyleSheetHelper::KaStyleSheetHelper() : m_styleData(GetBuiltInLightStyleData()) {}

KaStyleSheetHelper* KaStyleSheetHelper::Instance()
{
    static rask::host::NeverDestroyed<KaStyleSheetHelper> helper;
    return &helper.get();
}

QString KaStyleSheetHelper::GetCurrentStyleData() const
{
    return m_styleData;
}

void KaStyleSheetHelper::SetCurrentStyleData(const QString& styleData)
{
    m_styleData = styleData;
}

// Reads no member, so the constructor can call it to initialise m_styleData. SetCurrentStyleData
// does not affect it either, so the result can be used to go back to the built-in style.
QString KaStyleSheetHelper::GetBuiltInLightStyleData()
{
    return QString::fromUtf8(LIGHT_STYLE);
}
