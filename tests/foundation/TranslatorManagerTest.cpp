/*
 * Checks that Translate returns the source text when no translator applies, and that the marking
 * translator and the recorder act on lookups while they exist. Lookups are keyed by context and
 * text together.
 */
#include "rask/TranslatorManager.h"
#include "rask/testing/Recorders.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace rask;

TEST(TranslatorManagerTest, TextIsItsOwnTranslationWithoutTranslator)
{
    // The Qt application object must exist before the lookups, as Qt keeps installed translators
    // there.
    ASSERT_NE(nullptr, QCoreApplication::instance());
    EXPECT_EQ(L"保存族文件", TranslatorManager::Get()->Translate(L"CmdLoadFamily", L"保存族文件"));
    EXPECT_EQ(TranslatorManager::Get(), TranslatorManager::Get());
}

TEST(TranslatorManagerTest, MarkingTranslatorMarksOnlyItsContextWhileInstalled)
{
    {
        // Marks lookups only during this block; the same lookup after it gives plain text again.
        const rask::testing::MarkingTranslator marker(L"CmdLoadFamily");
        EXPECT_EQ(L"[保存族文件]", TranslatorManager::Get()->Translate(L"CmdLoadFamily", L"保存族文件"));
        EXPECT_EQ(L"保存族文件", TranslatorManager::Get()->Translate(L"OtherDialog", L"保存族文件"));
        // Qt's own translate call is marked too, so the marker works beneath TranslatorManager.
        EXPECT_EQ(L"[OK]", QCoreApplication::translate("CmdLoadFamily", "OK").toStdWString());
    }
    EXPECT_EQ(L"保存族文件", TranslatorManager::Get()->Translate(L"CmdLoadFamily", L"保存族文件"));
}

TEST(TranslatorManagerTest, RecorderSeesEveryTranslatedText)
{
    rask::testing::TranslationRecorder recorder;
    // The results are dropped because only the recorded requests matter here.
    TranslatorManager::Get()->Translate(L"DialogA", L"名称");
    TranslatorManager::Get()->Translate(L"DialogB", L"Length");
    ASSERT_EQ(2u, recorder.Records().size());
    EXPECT_TRUE(recorder.Contains(L"DialogA", L"名称"));
    EXPECT_TRUE(recorder.Contains(L"DialogB", L"Length"));
    EXPECT_FALSE(recorder.Contains(L"DialogA", L"Length"));
}
