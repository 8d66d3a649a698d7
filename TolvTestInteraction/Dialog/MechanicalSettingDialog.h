#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"

#include <QDialog>

#include <memory>
#include <unordered_map>

class QTreeWidgetItem;

namespace Ui {
class MechanicalSettingDialog;
} // namespace Ui

namespace rask {
class IDocument;
}

// The pages of the mechanical settings dialog, in the order the tree lists them.
enum MechanicalSettingTreeItemType
{
    PipeSegmentAndSizeItem = 0,
    PipeSlopeItem = 1,
};

// The piping settings of one document: a tree of pages on the left, one page shown on the right. The
// pages write into the document directly; the dialog holds one transaction from the end of its
// construction to its destruction. OK commits it as one undo step, Cancel rolls it back.
//
// Escape and the close button reject without a rollback: the changes stay until the dialog object is
// destroyed, which abandons the transaction. While the object lives its transaction is open, Undo is
// refused and any later transaction nests in it and goes with it, so callers destroy the dialog right
// after exec(). A dialog made inside a caller's open transaction nests in it: OK folds the changes into
// the caller's transaction and leaves no step of its own. The parent argument is not used: the dialog
// has no Qt parent. The segment page is made before the transaction opens; the slope page on its first
// click.
class TOLVTESTINTERACTION_EXPORT MechanicalSettingDialog : public QDialog
{
    Q_OBJECT

public:
    MechanicalSettingDialog(rask::IDocument* document, QWidget* parent);
    ~MechanicalSettingDialog() override;

private slots:
    void OnTreeItemClicked(QTreeWidgetItem* pTreeTtem, int column);
    void OnOkButtonPressed();
    void OnCancelButtonPressed();

private:
    void Init();
    void InitPipeSettingsTreeWidget();
    void AddOrShowRightContent(MechanicalSettingTreeItemType type);
    void TranslateFormTexts();

    std::unique_ptr<Ui::MechanicalSettingDialog> m_ui;
    // Not owning: the pages are Qt children of the dialog.
    std::unordered_map<MechanicalSettingTreeItemType, QWidget*> m_contentWidgets;
    rask::IDocument* m_pDocument = nullptr;
    rask::OwnerPtr<rask::IUserTransaction> m_opTransaction;
};
