/*
 * Passes Qt mouse and key events to the current view and shows the result. The canvas widget
 * records a step, hands it to an EventDriver for the view, then asks for a repaint and emits
 * EventHandled. The main window answers that signal by refreshing the status bar prompt and
 * looking for new recording failures, and a 200 ms timer repeats both for changes that no canvas
 * event announced. Commands run from a menu rebuilt each time it opens, and progress events share
 * a single bar. Window and canvas use the same recorder, so stopping it in the window also ends
 * the recording of canvas events.
 */
#include "MainWindow.h"

#include "ModuleCall.h"
#include "WindowDialogs.h"
#include "WindowRecorder.h"

#include "rask/IAction.h"
#include "rask/ICanvas.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IMainWindow.h"
#include "rask/IProgressReporterManager.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include "rask/testing/EventDriver.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/host/JournalRecorder.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace tolvhost {

namespace {

// Looked up anew for every event and paint, since the current view can change between them. Null
// when there is no view manager or no current view, so callers test it first.
rask::IUiView* CurrentView()
{
    rask::IUiDocumentViewManager* views = rask::IUiDocumentViewManager::Get();
    return views ? views->GetCurrentUiView() : nullptr;
}

void Record(WindowRecorder* recorder, const wchar_t* verb, const QPoint& pos)
{
    if (recorder) {
        recorder->RecordViewEvent(verb, pos.x(), pos.y());
    }
}

// Asked of each command on its own: one whose answer throws is greyed, the others are still offered.
bool IsCommandEnabled(const std::wstring& id)
{
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(id);
    // Stays false when the id has no command or the call ends before the assignment.
    bool enabled = false;
    CallModuleAsEvent(QString::fromStdWString(id), [&] { enabled = command && command->IsEnabled(); });
    return enabled;
}

} // namespace

// Escape becomes 27 and both Enter keys become 13. Other codes pass unchanged, so Qt::Key_A
// arrives as 65, the code of 'A', while keys without a character keep their large Qt values.
int ActionKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        return qtKey;
    }
}

// Reports the QMainWindow to the host.
class MainWindowRegistration final : public rask::IMainWindow
{
public:
    explicit MainWindowRegistration(QMainWindow* window) : m_window(window)
    {
        rask::testing::HostTestApi::SetMainWindow(this);
    }
    ~MainWindowRegistration() override
    {
        // A window registered later may have taken the place; its registration must survive the
        // end of this one.
        if (rask::IMainWindow::GetMainWindow() == this) {
            rask::testing::HostTestApi::SetMainWindow(nullptr);
        }
    }
    QWidget* GetQWidget() const override { return m_window; }

private:
    QMainWindow* m_window;
};

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the view would miss
    // plain cursor movement.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so every path through paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    rask::IUiView* view = CurrentView();
    if (!view || !view->GetCanvas()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // The current view may have changed since the last resize event, and its canvas can still have
    // another size.
    SyncCanvasSize();
    rask::ICanvas* canvas = view->GetCanvas();
    // Covers the parts the image does not reach, for example when the canvas refused the widget's
    // size.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, canvas->GetDisplayedImage());
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SyncCanvasSize();
}

// Brings the current canvas to the widget's size and records the change. As every paint comes
// through here, the comparison matters: a canvas already at 800x600 in an 800x600 widget returns
// early, so repaints add no size steps to the journal.
void CanvasWidget::SyncCanvasSize()
{
    rask::IUiView* view = CurrentView();
    rask::ICanvas* canvas = view ? view->GetCanvas() : nullptr;
    if (!canvas || width() <= 0 || height() <= 0 ||
        (canvas->GetWidth() == width() && canvas->GetHeight() == height())) {
        return;
    }
    // A size the canvas cannot take leaves it as it was (with the host's warning); nothing is recorded.
    if (!canvas->Resize(width(), height())) {
        return;
    }
    if (m_recorder) {
        m_recorder->RecordViewSize(width(), height());
    }
}

void CanvasWidget::Handled()
{
    update();
    emit EventHandled();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (rask::IUiView* view = CurrentView()) {
        // Recorded before delivery, so the event's own step is handed to the recorder ahead of
        // anything the event sets off. The scope below lives to the end of the block and so spans
        // Handled() as well.
        Record(m_recorder, L"move", event->pos());
        const rask::host::JournalRecorder::StepScope commandsOfTheEvent;
        rask::testing::EventDriver(view).MoveTo(event->pos().x(), event->pos().y());
        Handled();
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    rask::IUiView* view = CurrentView();
    // Only the left button is delivered on press; a right click is sent whole when the button is
    // released.
    if (view && event->button() == Qt::LeftButton) {
        Record(m_recorder, L"down", event->pos());
        const rask::host::JournalRecorder::StepScope commandsOfTheEvent;
        rask::testing::EventDriver(view).LButtonDown(event->pos().x(), event->pos().y());
        Handled();
    }
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    rask::IUiView* view = CurrentView();
    if (!view) {
        return;
    }
    rask::testing::EventDriver driver(view);
    if (event->button() == Qt::LeftButton) {
        Record(m_recorder, L"up", event->pos());
        const rask::host::JournalRecorder::StepScope commandsOfTheEvent;
        driver.LButtonUp(event->pos().x(), event->pos().y());
        Handled();
    } else if (event->button() == Qt::RightButton) {
        Record(m_recorder, L"rclick", event->pos());
        const rask::host::JournalRecorder::StepScope commandsOfTheEvent;
        driver.RButtonClick(event->pos().x(), event->pos().y());
        Handled();
    }
}

void CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    if (rask::IUiView* view = CurrentView()) {
        // Translated once, so that the journal and the view receive the same code.
        const int key = ActionKeyOf(event->key());
        if (m_recorder) {
            m_recorder->RecordKey(key);
        }
        const rask::host::JournalRecorder::StepScope commandsOfTheEvent;
        rask::testing::EventDriver(view).KeyDown(key);
        Handled();
    }
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_canvas(new CanvasWidget(this)), m_promptTimer(new QTimer(this)),
      m_recorder(new WindowRecorder(this)), m_registration(std::make_unique<MainWindowRegistration>(this)),
      m_dialogs(std::make_unique<WindowDialogs>(this))
{
    setWindowTitle(QStringLiteral("tolvhost"));
    setObjectName(QStringLiteral("tolvhostMainWindow"));
    setCentralWidget(m_canvas);
    m_canvas->SetRecorder(m_recorder);
    m_commandMenu = menuBar()->addMenu(QStringLiteral("命令"));
    connect(m_commandMenu, &QMenu::aboutToShow, this, &MainWindow::RebuildCommandMenu);
    QMenu* journalMenu = menuBar()->addMenu(QStringLiteral("日志"));
    m_startRecording = journalMenu->addAction(QStringLiteral("记录日志…"));
    m_stopRecording = journalMenu->addAction(QStringLiteral("停止记录"));
    m_stopRecording->setEnabled(false);
    connect(m_startRecording, &QAction::triggered, this, [this]() {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("记录日志"), QString(),
                                                          QStringLiteral("日志 (*.journal)"));
        std::wstring error;
        // An empty name means the dialog was cancelled; the test then short-circuits and no
        // recording is attempted.
        if (!file.isEmpty() && !StartRecording(std::filesystem::path(file.toStdString()), error)) {
            QMessageBox::warning(this, QStringLiteral("记录日志"), QString::fromStdWString(error));
        }
    });
    connect(m_stopRecording, &QAction::triggered, this, &MainWindow::StopRecording);
    // Slots run in the order they are connected: the prompt is up to date before the check below,
    // which may open a message box.
    connect(m_canvas, &CanvasWidget::EventHandled, this, &MainWindow::RefreshPrompt);
    connect(m_canvas, &CanvasWidget::EventHandled, this, &MainWindow::CheckRecordedPoints);
    connect(m_promptTimer, &QTimer::timeout, this, &MainWindow::Refresh);
    m_promptTimer->start(200);
    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("tolvhostProgressText"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("tolvhostProgressBar"));
    m_progressBar->setFormat(QStringLiteral("%v/%m"));
    statusBar()->addPermanentWidget(m_progressText);
    statusBar()->addPermanentWidget(m_progressBar);
    m_progressText->hide();
    m_progressBar->hide();
    // The listener captures this, so the token is kept for the destructor to remove it.
    m_progressToken = rask::IProgressReporterManager::Get()->AddListener(
        [this](const rask::ProgressEvent& event) { OnProgress(event); });
    RebuildCommandMenu();
    RefreshPrompt();
    // Actions end and children start once the event that led to it has been delivered.
    if (auto* app = qobject_cast<rask::host::HostApplication*>(QCoreApplication::instance())) {
        m_settled =
            connect(app, &rask::host::HostApplication::ActionsSettled, this, &MainWindow::RefreshPrompt);
    }
}

MainWindow::~MainWindow()
{
    // Both callbacks use this window's members, so they are cut off before those are destroyed.
    // The connection is unset when the application is not a HostApplication; disconnecting it then
    // does nothing.
    rask::IProgressReporterManager::Get()->RemoveListener(m_progressToken);
    disconnect(m_settled);
    m_recorder->Stop();
}

bool MainWindow::StartRecording(const std::filesystem::path& journal, std::wstring& error)
{
    const bool started = m_recorder->Start(journal, m_canvas->width(), m_canvas->height(), error);
    // Failures already listed at this point count as seen: with two in the list, only a third one
    // stops the recording.
    m_recordingFailuresSeen = rask::testing::JournalControl::GetRecordingFailures().size();
    m_startRecording->setEnabled(!started);
    m_stopRecording->setEnabled(started);
    return started;
}

void MainWindow::StopRecording()
{
    m_recorder->Stop();
    m_startRecording->setEnabled(true);
    m_stopRecording->setEnabled(false);
}

bool MainWindow::IsRecording() const
{
    return m_recorder->IsRecording();
}

void MainWindow::RebuildCommandMenu()
{
    m_commandMenu->clear();
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    for (const std::wstring& id : manager->GetCommandIds()) {
        QAction* action = m_commandMenu->addAction(QString::fromStdWString(id));
        action->setEnabled(IsCommandEnabled(id));
        // The id is captured by value because the action outlives the loop's reference. Clearing
        // the menu deletes its actions, and these connections go with them.
        connect(action, &QAction::triggered, this, [this, id]() {
            // Greyed when the menu was built; it may have been disabled since.
            if (!IsCommandEnabled(id)) {
                rask::NotificationUtils::PostNotification(rask::NotificationType::Warning,
                                                          L"命令未启用，没有运行：" + id);
                return;
            }
            rask::ICommandManager::Get()->RunCommand(id);
            m_canvas->update();
            RefreshPrompt();
            CheckRecordedPoints();
        });
    }
}

// Shows the prompt of the innermost action. Without a view or an action the text is empty, which
// clears the message.
void MainWindow::RefreshPrompt()
{
    std::wstring prompt;
    if (rask::IUiView* view = CurrentView()) {
        if (const rask::IAction* action = rask::testing::EventDriver(view).GetInnermostAction()) {
            prompt = action->GetPromptMessage();
        }
    }
    const QString text = QString::fromStdWString(prompt);
    // The timer comes here five times a second; an unchanged prompt is not set again.
    if (statusBar()->currentMessage() != text) {
        statusBar()->showMessage(text);
    }
}

// The bar follows the reporter started last. If A starts and then B, B is shown and A's updates
// are ignored; when B ends, A returns with the values read from its getters. The shown reporter's
// pointer is only compared here, never dereferenced.
void MainWindow::OnProgress(const rask::ProgressEvent& event)
{
    using Kind = rask::ProgressEvent::Kind;
    if (event.kind == Kind::Started) {
        m_shownProgress = event.reporter;
    }
    if (event.reporter != m_shownProgress) {
        return;
    }
    if (event.state == rask::ProgressState::Running && event.kind != Kind::Released &&
        event.kind != Kind::Destroyed) {
        ShowProgress(event.minimum, event.maximum, event.value, event.text);
        return;
    }
    // Another bar still running takes its place.
    m_shownProgress = nullptr;
    for (const rask::IProgressReporter* other :
         rask::IProgressReporterManager::Get()->GetProgressReporters()) {
        // The ending reporter may still be listed, so it is skipped. The loop does not stop at a
        // match: with several running, the last in the list keeps the bar.
        if (other != event.reporter && other->GetState() == rask::ProgressState::Running) {
            m_shownProgress = other;
            ShowProgress(other->GetMinimum(), other->GetMaximum(), other->GetValue(), other->GetText());
        }
    }
    if (!m_shownProgress) {
        m_progressBar->hide();
        m_progressText->hide();
        statusBar()->repaint();
    }
}

void MainWindow::ShowProgress(int minimum, int maximum, int value, const std::wstring& text)
{
    // The range goes first because QProgressBar ignores a value outside its current range: 150 of
    // 200 would be lost while the maximum is still 100.
    m_progressBar->setRange(minimum, maximum);
    m_progressBar->setValue(value);
    m_progressText->setText(QString::fromStdWString(text));
    m_progressBar->show();
    m_progressText->show();
    // Painted at once, since work that reports progress on this thread may not return to the event
    // loop until it is done.
    m_progressText->repaint();
    m_progressBar->repaint();
}

void MainWindow::Refresh()
{
    m_canvas->update();
    RefreshPrompt();
    CheckRecordedPoints();
}

void MainWindow::CheckRecordedPoints()
{
    if (!IsRecording()) {
        return;
    }
    const std::vector<std::wstring> failures = rask::testing::JournalControl::GetRecordingFailures();
    if (failures.size() <= m_recordingFailuresSeen) {
        return;
    }
    // Only the first new failure is shown. With one seen and three listed, failures[1] is reported
    // and the count moves to 3, so the last is passed over.
    const std::wstring failure = failures[m_recordingFailuresSeen];
    m_recordingFailuresSeen = failures.size();
    // Stopped first: the box's own event loop runs this check again.
    StopRecording();
    WindowDialogs::ShowMessageBox(this, L"记录日志",
                                  L"日志记录已停止，因为有一个验证点无法记录：\n" + failure,
                                  rask::UiCommonDialog::Ok, true);
}

} // namespace tolvhost
