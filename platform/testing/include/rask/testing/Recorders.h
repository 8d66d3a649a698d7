#pragma once

#include "rask/DebugMessageMgr.h"
#include "rask/NotificationUtils.h"
#include "rask/testing/TestingExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask {
class IDocument;
}

namespace rask::testing {

// Captures the debug warnings raised while it lives.
class RASK_TESTING_EXPORT DebugWarningRecorder
{
public:
    DebugWarningRecorder();
    ~DebugWarningRecorder();
    DebugWarningRecorder(const DebugWarningRecorder&) = delete;
    DebugWarningRecorder& operator=(const DebugWarningRecorder&) = delete;

    const std::vector<DebugMessageMgr::Message>& Messages() const { return m_messages; }
    std::vector<std::wstring> Texts() const;
    int Count(const std::wstring& text) const;
    bool Contains(const std::wstring& text) const { return Count(text) > 0; }
    void Clear() { m_messages.clear(); }

private:
    std::vector<DebugMessageMgr::Message> m_messages;
    int m_token;
};

struct RASK_TESTING_EXPORT NotificationRecord
{
    NotificationType type = NotificationType::Information;
    std::wstring text;
    std::vector<std::wstring> details;
};

class RASK_TESTING_EXPORT NotificationRecorder
{
public:
    NotificationRecorder();
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;
    const std::vector<NotificationRecord>& Records() const { return m_records; }
    bool Contains(NotificationType type, const std::wstring& text) const;

private:
    std::vector<NotificationRecord> m_records;
    int m_token;
};

struct RASK_TESTING_EXPORT TranslationRecord
{
    std::wstring context;
    std::wstring text;
};

// Captures every text passed to the translator.
class RASK_TESTING_EXPORT TranslationRecorder
{
public:
    TranslationRecorder();
    ~TranslationRecorder();
    TranslationRecorder(const TranslationRecorder&) = delete;
    TranslationRecorder& operator=(const TranslationRecorder&) = delete;
    const std::vector<TranslationRecord>& Records() const { return m_records; }
    bool Contains(const std::wstring& context, const std::wstring& text) const;

private:
    std::vector<TranslationRecord> m_records;
    int m_token;
};

// Installs a Qt translator that turns every text of the context into "[text]", so that tests see which
// texts went through the translator. Needs a QCoreApplication.
class RASK_TESTING_EXPORT MarkingTranslator
{
public:
    explicit MarkingTranslator(const std::wstring& context);
    ~MarkingTranslator();
    MarkingTranslator(const MarkingTranslator&) = delete;
    MarkingTranslator& operator=(const MarkingTranslator&) = delete;
    static std::wstring Mark(const std::wstring& text) { return L"[" + text + L"]"; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Captures what a document tells the indexes kept over its elements (the paths a spatial or category
// index follows), one text per event: "attached 12", "detaching 12", "category or name 12", "shape 12",
// "state replaced 12". Stops listening when it goes or the document does.
class RASK_TESTING_EXPORT IndexEventRecorder
{
public:
    explicit IndexEventRecorder(IDocument* document);
    ~IndexEventRecorder();
    IndexEventRecorder(const IndexEventRecorder&) = delete;
    IndexEventRecorder& operator=(const IndexEventRecorder&) = delete;
    const std::vector<std::wstring>& Events() const;
    void Clear();

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace rask::testing
