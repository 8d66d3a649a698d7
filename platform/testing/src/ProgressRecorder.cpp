/*
 * Listens to progress events from construction to destruction and keeps them in order, for a test
 * to read back as short texts or bare values.
 */
#include "rask/testing/ProgressRecorder.h"

namespace rask::testing {

namespace {

// An event finished at value 3 of 10 becomes "finished 3/10"; one created for 0 to 10 with the
// text "Load" becomes "created 0..10 Load".
std::wstring TextOf(const ProgressEvent& event)
{
    const std::wstring position = std::to_wstring(event.value) + L"/" + std::to_wstring(event.maximum);
    switch (event.kind) {
    case ProgressEvent::Kind::Created:
        return L"created " + std::to_wstring(event.minimum) + L".." + std::to_wstring(event.maximum) + L" " +
               event.text;
    case ProgressEvent::Kind::Started:
        return L"started";
    case ProgressEvent::Kind::Text:
        return L"text " + event.text;
    case ProgressEvent::Kind::Value:
        return L"value " + std::to_wstring(event.value);
    case ProgressEvent::Kind::Finished:
        return L"finished " + position;
    case ProgressEvent::Kind::Released:
        return L"released " + position + L" " + event.text;
    case ProgressEvent::Kind::Destroyed:
        return L"destroyed";
    }
    return std::wstring();
}

} // namespace

// The listener holds this object's address, so the recorder must stay where it is until the
// destructor removes the listener.
ProgressRecorder::ProgressRecorder()
    : m_token(IProgressReporterManager::Get()->AddListener(
          [this](const ProgressEvent& event) { m_events.push_back(event); }))
{}

ProgressRecorder::~ProgressRecorder()
{
    IProgressReporterManager::Get()->RemoveListener(m_token);
}

std::vector<std::wstring> ProgressRecorder::Texts() const
{
    std::vector<std::wstring> texts;
    for (const ProgressEvent& event : m_events) {
        texts.push_back(TextOf(event));
    }
    return texts;
}

std::vector<int> ProgressRecorder::Values() const
{
    std::vector<int> values;
    for (const ProgressEvent& event : m_events) {
        // Finished and released events are left out, though their texts show a value too.
        if (event.kind == ProgressEvent::Kind::Value) {
            values.push_back(event.value);
        }
    }
    return values;
}

void ProgressRecorder::Clear()
{
    // Only the events go; the listener stays registered and recording continues.
    m_events.clear();
}

} // namespace rask::testing
