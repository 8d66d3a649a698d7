#pragma once

#include "HostTest.h"
#include "rask/IDocument.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"
#include "rask/IDocumentManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepCurveSegment.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace dialogtest {

template <typename T>
T* Part(QWidget* root, const char* objectName)
{
    T* part = root->findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(part, nullptr) << objectName;
    return part;
}

inline void Click(QWidget* root, const char* buttonName)
{
    QTest::mouseClick(Part<QPushButton>(root, buttonName), Qt::LeftButton);
}

// Replaces the field's text by typing, as a user does after selecting all of it.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // One key per character, CJK ones included, as an input method delivers them.
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

inline void Type(QWidget* root, const char* fieldName, const QString& text)
{
    Type(Part<QLineEdit>(root, fieldName), text);
}

// A mouse click on the cell, with the modifiers (Ctrl adds a cell to the selection).
inline void ClickCell(QTableWidget* table, int row, int column,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTableWidgetItem* item = table->item(row, column);
    ASSERT_NE(item, nullptr) << row << "," << column;
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualItemRect(item).center());
}

inline std::vector<std::vector<std::wstring>> Rows(const QTableWidget* table)
{
    std::vector<std::vector<std::wstring>> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells.push_back(item ? item->text().toStdWString() : L"<none>");
        }
        rows.push_back(cells);
    }
    return rows;
}

inline std::vector<std::wstring> Headers(const QTableWidget* table)
{
    std::vector<std::wstring> headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        headers.push_back(item ? item->text().toStdWString() : L"<none>");
    }
    return headers;
}

inline std::string FailureOf(const rask::testing::ModalDialogDriver& driver)
{
    return rask::StringUtil::ToString(driver.GetFailure());
}

inline std::vector<double> Nominals(const tolv::IMepCurveSegment* segment)
{
    std::vector<double> nominals;
    for (const rask::OwnerPtr<tolv::IMepSize>& size : segment->GetMepSizes()) {
        nominals.push_back(size->GetNominalDiameter());
    }
    return nominals;
}

inline tolv::MepCurveSizeInput Size(double nominal, double inner, double outer)
{
    tolv::MepCurveSizeInput size;
    size.nominalDiameter = nominal;
    size.innerDiameter = inner;
    size.outerDiameter = outer;
    return size;
}

// Shows a page as a window of its own, active, so that focus changes end editing as they do in the dialog.
inline void ShowActive(QWidget* page)
{
    page->show();
    QApplication::setActiveWindow(page);
    EXPECT_TRUE(QTest::qWaitForWindowActive(page));
}

} // namespace dialogtest

// A document with segments A (roughness 0.0015, one size 15/16/20) and B (two sizes), and the slopes
// 0.02, 0.005 and 0.01.
class PipingDialogTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>();
        m_document = m_scene->GetDocument();
        m_segmentA = m_scene->AddPipeSegment(L"A", 0.0015, L"铸铁管", {dialogtest::Size(15, 16, 20)});
        m_segmentB = m_scene->AddPipeSegment(L"B", 0.05, L"钢管",
                                             {dialogtest::Size(20, 21, 25), dialogtest::Size(25, 26, 32)});
        ASSERT_NE(m_segmentA, nullptr);
        ASSERT_NE(m_segmentB, nullptr);
        ASSERT_TRUE(m_scene->AddPipeSlopes({0.02, 0.005, 0.01}));
        m_scene->ClearUndoHistory();
        m_warnings->Clear();
    }

    void TearDown() override
    {
        m_transaction = rask::OwnerPtr<rask::IUserTransaction>();
        m_scene.reset();
        HostTest::TearDown();
    }

    // The transaction a page's changes need; its dialog holds it otherwise.
    void StartTransaction(rask::IDocument* document = nullptr)
    {
        m_transaction = rask::IUserTransaction::Create(document ? document : m_document, L"页面修改", true);
        ASSERT_TRUE(m_transaction);
    }

    // A component document, opened as a main document: it has no pipe settings.
    rask::IDocument* OpenComponentDocument()
    {
        const std::wstring component = TempFile(L"弯头.kef");
        EXPECT_TRUE(rask::testing::KefBuilder(L"弯头").Type(L"标准").Write(component));
        std::wstring error;
        rask::IDocument* family = rask::IDocumentManager::Get()->OpenDocument(component, error);
        EXPECT_NE(family, nullptr) << rask::StringUtil::ToString(error);
        return family;
    }

    // Deleting with no cell selected, then with the two cells of a row, gives the page's box each time.
    void ExpectDeletionNeedsOneCell(QWidget* page, QTableWidget* table, const char* deleteButton)
    {
        table->clearSelection();
        m_responder->AnswerMessageBox(1, L"请只选中一个单元格");
        dialogtest::Click(page, deleteButton);
        dialogtest::ClickCell(table, 0, 0);
        dialogtest::ClickCell(table, table->columnCount() > 1 ? 0 : 1, table->columnCount() > 1 ? 1 : 0,
                              Qt::ControlModifier);
        ASSERT_EQ(table->selectedItems().size(), 2);
        m_responder->AnswerMessageBox(1, L"请只选中一个单元格");
        dialogtest::Click(page, deleteButton);
        EXPECT_EQ(m_responder->PendingCount(), 0);
        EXPECT_EQ(m_responder->MessageBoxes().back().title, L"机械设置");
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    rask::IDocument* m_document = nullptr;
    tolv::IMepCurveSegment* m_segmentA = nullptr;
    tolv::IMepCurveSegment* m_segmentB = nullptr;
    rask::OwnerPtr<rask::IUserTransaction> m_transaction;
};
