/*
 * Appends one-column text items to a Qt tree, at the top level or under a parent.
 */
#include "tolv/TolvCommonTreeWidget.h"

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

TolvCommonTreeWidget::TolvCommonTreeWidget(QTreeWidget* tree) : m_tree(tree) {}

QTreeWidgetItem* TolvCommonTreeWidget::AddTopItem(QTreeWidget* tree, const std::wstring& text)
{
    if (!tree) {
        return nullptr;
    }
    // Passing the tree to the constructor inserts the item and gives the tree ownership, so the
    // returned pointer is borrowed.
    auto* item = new QTreeWidgetItem(tree, QStringList{QString::fromStdWString(text)});
    return item;
}

QTreeWidgetItem* TolvCommonTreeWidget::AddChildItem(QTreeWidgetItem* parent, const std::wstring& text)
{
    if (!parent) {
        return nullptr;
    }
    auto* item = new QTreeWidgetItem(parent, QStringList{QString::fromStdWString(text)});
    return item;
}
