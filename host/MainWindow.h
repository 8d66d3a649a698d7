#pragma once

#include <QMainWindow>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

class QMenu;
class QTimer;
class QAction;
class QLabel;
class QProgressBar;

namespace rask {
class IUiView;
struct ProgressEvent;
} // namespace rask

namespace tolvhost {

class WindowDialogs;
class WindowRecorder;

// Paints the current view's canvas and sends mouse and key events to the view's running action.
class CanvasWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CanvasWidget(QWidget* parent = nullptr);
    // Where the view events go while a journal is recorded.
    void SetRecorder(WindowRecorder* recorder) { m_recorder = recorder; }

signals:
    // After an event went to the view's actions.
    void EventHandled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The view's canvas takes the widget's size.
    void SyncCanvasSize();
    void Handled();

    WindowRecorder* m_recorder = nullptr;
    std::size_t m_recordingFailuresSeen = 0;
};

class MainWindowRegistration;

// The host's main window: the canvas, a menu of the registered commands and the running action's prompt.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    CanvasWidget* GetCanvasWidget() const { return m_canvas; }
    QMenu* GetCommandMenu() const { return m_commandMenu; }
    // The registered commands, greyed when disabled.
    void RebuildCommandMenu();
    // The innermost running action's prompt into the status bar.
    void RefreshPrompt();
    // Records a journal of what is done in the window until StopRecording (see WindowRecorder).
    bool StartRecording(const std::filesystem::path& journal, std::wstring& error);
    void StopRecording();
    bool IsRecording() const;

private:
    void Refresh();
    // The running progress bar in the status bar, painted at once: no events are processed while a
    // command runs, so a later paint would come only after the command.
    void OnProgress(const rask::ProgressEvent& event);
    void ShowProgress(int minimum, int maximum, int value, const std::wstring& text);
    // A validation point that could not be recorded stops the recording, and the window says why.
    void CheckRecordedPoints();

    CanvasWidget* m_canvas = nullptr;
    QMenu* m_commandMenu = nullptr;
    QAction* m_startRecording = nullptr;
    QAction* m_stopRecording = nullptr;
    QTimer* m_promptTimer = nullptr;
    WindowRecorder* m_recorder = nullptr;
    std::size_t m_recordingFailuresSeen = 0;
    std::unique_ptr<MainWindowRegistration> m_registration;
    // The host's message boxes and file dialogs, shown over the window.
    std::unique_ptr<WindowDialogs> m_dialogs;
    QMetaObject::Connection m_settled;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressText = nullptr;
    // The bar shown, only compared.
    const void* m_shownProgress = nullptr;
    int m_progressToken = 0;
};

// The key code an action receives for a Qt key.
int ActionKeyOf(int qtKey);

} // namespace tolvhost
