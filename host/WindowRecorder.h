#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <map>
#include <string>

class QWidget;

namespace tolvhost {

// Records what a person does in the window into a journal: the document as it was when recording began
// (a copy next to the journal, opened by the journal's first step), the view's size, then the commands
// run (through the command manager), the view's mouse and key events (sent here by the canvas), the
// validation points (through the journal service) and, in other top-level windows such as modeless
// dialogs, button clicks, Enter and Escape, and spin-box values, by object name.
class WindowRecorder : public QObject
{
    Q_OBJECT
public:
    explicit WindowRecorder(QWidget* mainWindow);
    ~WindowRecorder() override;

    bool Start(const std::filesystem::path& journal, int viewWidth, int viewHeight, std::wstring& error);
    void Stop();
    bool IsRecording() const { return m_recording; }

    // From the canvas: a view event or key, and a resize.
    void RecordViewEvent(const wchar_t* verb, int x, int y);
    void RecordKey(int actionKey);
    void RecordViewSize(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A value typed into a spin box is written once, before the next step.
    void FlushValues();
    void WatchSpinBoxes(QWidget* window);
    bool Append(const std::vector<std::wstring>& words);
    // Writes the step, then lets the event through with the commands it runs kept out of the journal.
    bool RecordAndDispatch(QObject* watched, QEvent* event, const std::vector<std::wstring>& words);

    QWidget* m_mainWindow;
    bool m_recording = false;
    bool m_dispatching = false;
    std::map<QString, QString> m_pendingValues;
};

} // namespace tolvhost
