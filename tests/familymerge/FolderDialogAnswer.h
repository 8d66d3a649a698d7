#pragma once

#include "rask/testing/ModalDialogDriver.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Answers the next Qt folder dialog as a user would: the folder typed into its name field and accepted, or,
// for an empty path, the dialog cancelled. The dialog's title is added to titles when given.
inline void AnswerFolderDialog(rask::testing::ModalDialogDriver& driver, const std::filesystem::path& folder,
                               std::vector<std::wstring>* titles = nullptr)
{
    driver.WhenShown(QStringLiteral("class:QFileDialog"), [folder, titles](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        if (titles) {
            titles->push_back(dialog->windowTitle().toStdWString());
        }
        if (folder.empty()) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(folder.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
}
