/*
 * Takes over file URLs opened through QDesktopServices while the recorder lives and keeps their
 * local paths in order.
 */
#include "rask/testing/OpenedUrlRecorder.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace rask::testing {

class OpenedUrlRecorder::Receiver final : public QObject
{
    Q_OBJECT

public:
    std::vector<std::wstring> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url.toLocalFile().toStdWString()); }
};

OpenedUrlRecorder::OpenedUrlRecorder() : m_receiver(std::make_unique<Receiver>())
{
    // Qt calls the slot by this name, so it must match Receiver::Open.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), m_receiver.get(), "Open");
}

OpenedUrlRecorder::~OpenedUrlRecorder()
{
    // Unregistered before m_receiver is destroyed, so Qt keeps no dangling handler.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

const std::vector<std::wstring>& OpenedUrlRecorder::OpenedFiles() const
{
    return m_receiver->opened;
}

} // namespace rask::testing

#include "OpenedUrlRecorder.moc"
