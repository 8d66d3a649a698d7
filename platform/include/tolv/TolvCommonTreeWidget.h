#pragma once

#include "rask/RaskExport.h"

#include <string>

class QTreeWidget;
class QTreeWidgetItem;

// Fills a tree widget it does not own. The items belong to the tree and stay after the wrapper goes; none
// is expanded.
class RASK_EXPORT TolvCommonTreeWidget
{
public:
    explicit TolvCommonTreeWidget(QTreeWidget* tree);

    // A top-level item whose column 0 reads exactly the text; null for a null tree.
    QTreeWidgetItem* AddTopItem(QTreeWidget* tree, const std::wstring& text);
    // A child of the item, last among its children; null for a null item.
    QTreeWidgetItem* AddChildItem(QTreeWidgetItem* parent, const std::wstring& text);

private:
    QTreeWidget* m_tree;
};
