/*
 * Shows a tree of setting pages beside the chosen page and wraps the edits in one user
 * transaction. The text of a clicked row is matched against the name table to find a page type;
 * AddOrShowRightContent then builds that page on first use, remembers it in m_contentWidgets and
 * hides the others. The pages are given only the document, not the transaction. OK and Cancel each
 * end the transaction first and close the dialog only if that worked, so after a failure it stays
 * open.
 */
#include "Dialog/MechanicalSettingDialog.h"

#include "Dialog/DialogWindowFlags.h"
#include "Dialog/PipeSegmentWidget.h"
#include "Dialog/PipeSlopeWidget.h"
#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"
#include "tolv/TolvCommonTreeWidget.h"
#include "ui_MechanicalSettingDialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <string>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";
constexpr const wchar_t* kTransactionName = L"机械设置参数";

// The tree texts, which are also the pages' object names and the keys of the clicks; never translated.
const std::unordered_map<MechanicalSettingTreeItemType, std::wstring> s_mechanicalSettingTreeItemNames = {
    {PipeSegmentAndSizeItem, L"管段和尺寸"},
    {PipeSlopeItem, L"坡度"},
};

// The map's iteration order is not the enumerators' order; walks go through this list.
constexpr MechanicalSettingTreeItemType kTreeItemOrder[] = {PipeSegmentAndSizeItem, PipeSlopeItem};

} // namespace

MechanicalSettingDialog::MechanicalSettingDialog(rask::IDocument* document, QWidget* /*parent*/)
    : QDialog(nullptr), m_ui(std::make_unique<Ui::MechanicalSettingDialog>()), m_pDocument(document)
{
    // Must come first: it creates the widgets that the following lines translate, connect and
    // fill.
    m_ui->setupUi(this);
    TranslateFormTexts();
    tolv::SetCloseOnlyTitleBar(this);
    setWindowTitle(Translate(QStringLiteral("机械设置")));
    connect(m_ui->pushButtonOk, SIGNAL(clicked()), this, SLOT(OnOkButtonPressed()));
    connect(m_ui->pushButtonCancel, SIGNAL(clicked()), this, SLOT(OnCancelButtonPressed()));
    InitPipeSettingsTreeWidget();
    AddOrShowRightContent(PipeSegmentAndSizeItem);
    m_opTransaction = rask::IUserTransaction::Create(m_pDocument, kTransactionName, true);
}

MechanicalSettingDialog::~MechanicalSettingDialog()
{
    // Clearing the map deletes no page, since it holds plain pointers. Qt deletes the pages later,
    // in the base class destructor, when the transaction and m_ui are already gone, so a page's
    // destructor must not count on either.
    m_pDocument = nullptr;
    m_opTransaction.Reset();
    m_contentWidgets.clear();
}

void MechanicalSettingDialog::Init()
{
    InitPipeSettingsTreeWidget();
    AddOrShowRightContent(PipeSegmentAndSizeItem);
}

void MechanicalSettingDialog::InitPipeSettingsTreeWidget()
{
    TolvCommonTreeWidget opTreeTab(m_ui->treeWidget_PipeSetting);
    QTreeWidgetItem* pPipeSettingItem = opTreeTab.AddTopItem(m_ui->treeWidget_PipeSetting, L"管道设置");
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSettingItem, L"pPipeSettingItem为空", kAuthor, kDate);
    // A new page type needs an entry in kTreeItemOrder, one in the name map and a case in
    // AddOrShowRightContent. Without the map entry, at() throws here; without the order entry, the
    // page gets no row and its visibility is never switched.
    for (MechanicalSettingTreeItemType type : kTreeItemOrder) {
        const QTreeWidgetItem* pItem =
            opTreeTab.AddChildItem(pPipeSettingItem, s_mechanicalSettingTreeItemNames.at(type));
        if (!pItem) {
            DBG_WARN(L"pItem为空", kAuthor, kDate);
        }
    }
    connect(m_ui->treeWidget_PipeSetting, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
            SLOT(OnTreeItemClicked(QTreeWidgetItem*, int)));
}

void MechanicalSettingDialog::AddOrShowRightContent(MechanicalSettingTreeItemType type)
{
    // A page is built once and then kept, so returning to it shows the same widget with the state
    // it had.
    if (m_contentWidgets.find(type) == m_contentWidgets.end()) {
        std::unique_ptr<QWidget> pContentWidget;
        switch (type) {
        case PipeSegmentAndSizeItem:
            pContentWidget = std::make_unique<PipeSegmentWidget>(m_pDocument);
            break;
        case PipeSlopeItem:
            pContentWidget = std::make_unique<PipeSlopeWidget>(m_pDocument);
            break;
        default:
            DBG_WARN(L"不该运行到此处", kAuthor, kDate);
            break;
        }
        // Returning here happens before any visibility is changed, so the page shown until now
        // stays on screen.
        DBG_WARN_AND_RETURN_VOID_UNLESS(pContentWidget, L"pContentWidget为空", kAuthor, kDate);
        const auto findTypeNameResult = s_mechanicalSettingTreeItemNames.find(type);
        // The page is freed on the way out unless the layout adopts it.
        DBG_WARN_AND_RETURN_VOID_UNLESS(findTypeNameResult != s_mechanicalSettingTreeItemNames.end(),
                                        L"findTypeNameResult为空", kAuthor, kDate);
        pContentWidget->setObjectName(QString::fromStdWString(findTypeNameResult->second));
        // Adding the page to the layout gives it a Qt parent, which deletes it from then on. Only
        // after that does release() below give up the unique_ptr's ownership; keeping both owners
        // would delete the page twice.
        m_ui->verticalLayout_rightContent->addWidget(pContentWidget.get());
        m_contentWidgets[type] = pContentWidget.release();
    }
    // With both pages built and PipeSlopeItem asked for, the segment page gets setVisible(false)
    // and the slope page setVisible(true). Pages not built yet are looked up with find(), because
    // operator[] would insert a null entry and the test at the top would then take the page as
    // built.
    for (MechanicalSettingTreeItemType pageType : kTreeItemOrder) {
        const auto page = m_contentWidgets.find(pageType);
        if (page == m_contentWidgets.end()) {
            continue;
        }
        QWidget* pItemWidget = page->second;
        if (!pItemWidget) {
            DBG_WARN(L"pItemWidget为空", kAuthor, kDate);
            continue;
        }
        pItemWidget->setVisible(pageType == type);
    }
}

void MechanicalSettingDialog::OnTreeItemClicked(QTreeWidgetItem* pTreeTtem, int /*column*/)
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(pTreeTtem, L"pTreeTtem为空", kAuthor, kDate);
    const std::wstring text = pTreeTtem->text(0).toStdWString();
    // The heading row's text is no page name, so a click on it falls out of the loop and leaves
    // the current page showing.
    for (MechanicalSettingTreeItemType type : kTreeItemOrder) {
        if (text == s_mechanicalSettingTreeItemNames.at(type)) {
            AddOrShowRightContent(type);
            return;
        }
    }
}

void MechanicalSettingDialog::OnOkButtonPressed()
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_opTransaction, L"m_opTransaction为空", kAuthor, kDate);
    if (!m_opTransaction->Commit()) {
        DBG_WARN(L"Commit失败", kAuthor, kDate);
        return;
    }
    accept();
}

void MechanicalSettingDialog::OnCancelButtonPressed()
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_opTransaction, L"m_opTransaction为空", kAuthor, kDate);
    // The edits are undone before the dialog closes, because reject() itself does not touch the
    // transaction.
    if (!m_opTransaction->Rollback()) {
        DBG_WARN(L"事务回滚失败", kAuthor, kDate);
        return;
    }
    reject();
}

void MechanicalSettingDialog::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    // The source text is what setupUi put on the button, so this has to run after setupUi.
    m_ui->pushButtonOk->setText(Translate(m_ui->pushButtonOk->text()));
    m_ui->pushButtonCancel->setText(Translate(m_ui->pushButtonCancel->text()));
}
