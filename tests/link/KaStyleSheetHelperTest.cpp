/*
 * Checks that the style sheet helper is one shared object with a replaceable theme, and that Qt
 * can parse the built-in theme. The fixture saves the theme before each test and puts it back
 * afterwards, because the helper is shared by the tests and one of them replaces its theme.
 */
#include "LinkTestSupport.h"

#include "ka/KaStyleSheetHelper.h"
#include "ka/KaTitleBar.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include <vector>

namespace {

// A Qt message handler is a plain function and cannot capture, so the list reaches it through this
// pointer. While it is null, messages are dropped.
std::vector<QString>* s_qtWarnings = nullptr;

void CollectQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Qt reports a style sheet it cannot read as "Could not parse ... stylesheet ...".
    if (s_qtWarnings && message.contains(QStringLiteral("parse"), Qt::CaseInsensitive)) {
        s_qtWarnings->push_back(message);
    }
}

} // namespace

class KaStyleSheetHelperTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_saved = KaStyleSheetHelper::Instance()->GetCurrentStyleData();
    }
    void TearDown() override
    {
        KaStyleSheetHelper::Instance()->SetCurrentStyleData(m_saved);
        HostTest::TearDown();
    }

    QString m_saved;
};

TEST_F(KaStyleSheetHelperTest, OneInstanceHoldsTheCurrentTheme)
{
    KaStyleSheetHelper* helper = KaStyleSheetHelper::Instance();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(KaStyleSheetHelper::Instance(), helper);
    // Holds only if no earlier test left another theme behind, which is why TearDown restores it.
    EXPECT_EQ(helper->GetCurrentStyleData(), KaStyleSheetHelper::GetBuiltInLightStyleData());
    EXPECT_FALSE(helper->GetCurrentStyleData().trimmed().isEmpty());

    const QString dark = QStringLiteral("QDialog { background-color: #202020; }");
    helper->SetCurrentStyleData(dark);
    EXPECT_EQ(KaStyleSheetHelper::Instance()->GetCurrentStyleData(), dark);
}

TEST_F(KaStyleSheetHelperTest, BuiltInThemeParsesOnAFramelessDialog)
{
    std::vector<QString> warnings;
    s_qtWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(CollectQtWarning);
    {
        // The dialog has a block of its own so that its destruction, too, happens while the
        // collecting handler is installed.
        QDialog dialog(nullptr, Qt::FramelessWindowHint);
        dialog.setProperty("use_dron_title", true);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new KaTitleBar(&dialog, QStringLiteral("标题")));
        layout->addWidget(new QComboBox(&dialog));
        layout->addWidget(new QPushButton(QStringLiteral("确定"), &dialog));
        dialog.setStyleSheet(KaStyleSheetHelper::Instance()->GetCurrentStyleData());
        dialog.show();
        // Rendering the dialog makes Qt apply the sheet to the child widgets as well.
        dialog.grab();
    }
    qInstallMessageHandler(previous);
    s_qtWarnings = nullptr;
    for (const QString& warning : warnings) {
        ADD_FAILURE() << warning.toStdString();
    }
}
