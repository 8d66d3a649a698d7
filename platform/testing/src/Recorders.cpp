/*
 * Records what the host reports while a test runs: element index events, debug warnings,
 * notifications and translation requests. Each recorder registers a listener in its constructor,
 * appends to its own list as callbacks arrive, and unregisters in its destructor, so its lifetime
 * is the recording window. MarkingTranslator follows the same scope rule, but changes the text Qt
 * returns for one context instead of recording it.
 */
#include "rask/testing/Recorders.h"

#include "foundation/HostPaths.h"
#include "model/Document.h"
#include "model/ElementIndexListener.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <algorithm>

namespace rask::testing {

// Turns index callbacks into strings of the form "attached <id>", in the order they arrive. The
// text before the id is what tests compare, so rewording it changes their expected values.
class IndexEventRecorder::Listener final : public host::ElementIndexListener
{
public:
    explicit Listener(IDocument* document) : m_document(host::HostDocumentOf(document))
    {
        // When no host document is found, nothing is registered and the event list stays empty.
        if (m_document) {
            m_alive = m_document->GetLifetimeToken();
            m_document->AddIndexListener(this);
        }
    }
    ~Listener() override
    {
        // m_document is a raw pointer and may outlive its target. The weak token expires with the
        // document, and calling RemoveIndexListener after that would touch freed memory.
        if (m_document && !m_alive.expired()) {
            m_document->RemoveIndexListener(this);
        }
    }
    void OnAttached(const host::ElementCore& core) override { Add(L"attached", core); }
    void OnDetaching(const host::ElementCore& core) override { Add(L"detaching", core); }
    void OnCategoryOrNameChanged(const host::ElementCore& core, const UniIdentity&,
                                 const std::wstring&) override
    {
        Add(L"category or name", core);
    }
    void OnShapeChanged(const host::ElementCore& core) override { Add(L"shape", core); }
    void OnStateReplaced(const host::ElementCore& core, const host::ElementState&) override
    {
        Add(L"state replaced", core);
    }

    std::vector<std::wstring> events;

private:
    void Add(const wchar_t* what, const host::ElementCore& core)
    {
        events.push_back(std::wstring(what) + L" " + core.GetId().AsWString());
    }

    host::Document* m_document;
    std::weak_ptr<void> m_alive;
};

IndexEventRecorder::IndexEventRecorder(IDocument* document) : m_listener(std::make_unique<Listener>(document))
{}

IndexEventRecorder::~IndexEventRecorder() = default;

const std::vector<std::wstring>& IndexEventRecorder::Events() const
{
    return m_listener->events;
}

void IndexEventRecorder::Clear()
{
    m_listener->events.clear();
}

// The callback captures this, so the recorder has to stay at the same address until the destructor
// removes the token. The notification and translation recorders depend on the same rule.
DebugWarningRecorder::DebugWarningRecorder()
    : m_token(DebugMessageMgr::AddListener(
          [this](const DebugMessageMgr::Message& m) { m_messages.push_back(m); }))
{}

DebugWarningRecorder::~DebugWarningRecorder()
{
    DebugMessageMgr::RemoveListener(m_token);
}

std::vector<std::wstring> DebugWarningRecorder::Texts() const
{
    std::vector<std::wstring> texts;
    texts.reserve(m_messages.size());
    for (const DebugMessageMgr::Message& m : m_messages) {
        texts.push_back(m.text);
    }
    return texts;
}

// Counts messages whose whole text equals the argument; a partial match does not count, and
// repeats count separately.
int DebugWarningRecorder::Count(const std::wstring& text) const
{
    return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(),
                                          [&](const DebugMessageMgr::Message& m) { return m.text == text; }));
}

NotificationRecorder::NotificationRecorder()
    : m_token(host::AddNotificationListener(
          [this](NotificationType type, const std::wstring& text, const std::vector<std::wstring>& details) {
              m_records.push_back({type, text, details});
          }))
{}

NotificationRecorder::~NotificationRecorder()
{
    host::RemoveNotificationListener(m_token);
}

// The details of a notification are stored but not compared here.
bool NotificationRecorder::Contains(NotificationType type, const std::wstring& text) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const NotificationRecord& r) { return r.type == type && r.text == text; });
}

TranslationRecorder::TranslationRecorder()
    : m_token(host::AddTranslationListener([this](const std::wstring& context, const std::wstring& text) {
          m_records.push_back({context, text});
      }))
{}

TranslationRecorder::~TranslationRecorder()
{
    host::RemoveTranslationListener(m_token);
}

bool TranslationRecorder::Contains(const std::wstring& context, const std::wstring& text) const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const TranslationRecord& r) { return r.context == context && r.text == text; });
}

namespace {

// Answers for a single translation context and returns the source text passed through
// MarkingTranslator::Mark. The disambiguation and plural number play no part in the result.
class ContextMarkingTranslator final : public QTranslator
{
public:
    explicit ContextMarkingTranslator(const std::wstring& context)
        : m_context(QString::fromStdWString(context).toUtf8())
    {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // m_context is kept as UTF-8 bytes so that it can be compared directly, by content, with
        // the C string Qt passes in.
        if (!context || !sourceText || m_context != context) {
            // Null: not translated here, Qt asks the next translator or keeps the source text.
            return QString();
        }
        return QString::fromStdWString(MarkingTranslator::Mark(QString::fromUtf8(sourceText).toStdWString()));
    }

    // QTranslator counts as empty until a translation file is loaded, and installTranslator
    // reports false for an empty one. Without this override the installed flag would stay false
    // and the destructor would skip the removal.
    bool isEmpty() const override { return false; }

private:
    QByteArray m_context;
};

} // namespace

struct MarkingTranslator::Impl
{
    ContextMarkingTranslator translator;
    // Set from the result of installTranslator, so the destructor removes just what was really
    // installed.
    bool installed = false;

    explicit Impl(const std::wstring& context) : translator(context) {}
};

MarkingTranslator::MarkingTranslator(const std::wstring& context) : m_impl(std::make_unique<Impl>(context))
{
    // Qt keeps translators in the application object, so without one there is nothing to install
    // into; the object then exists but marks nothing.
    if (QCoreApplication::instance()) {
        m_impl->installed = QCoreApplication::installTranslator(&m_impl->translator);
    } else {
        DBG_WARN(L"A marking translator needs a QCoreApplication", L"", L"");
    }
}

MarkingTranslator::~MarkingTranslator()
{
    // The application may have been destroyed before this object, in which case there is no list
    // left to remove the translator from.
    if (m_impl->installed && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(&m_impl->translator);
    }
}

} // namespace rask::testing
