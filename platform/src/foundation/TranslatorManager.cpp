/*
 * Looks up translated text through Qt and tells registered listeners about each lookup. Translate
 * is the entry point; it reports to the listener registry through host::NotifyTranslation first
 * and asks QCoreApplication second. The manager and the registry are function-local statics, built
 * on first use.
 */
#include "rask/TranslatorManager.h"

#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"

#include <QCoreApplication>
#include <QString>

namespace rask {

namespace {

using TranslationRegistry = host::ListenerRegistry<const std::wstring&, const std::wstring&>;

TranslationRegistry& Listeners()
{
    static host::NeverDestroyed<TranslationRegistry> registry;
    return registry.get();
}

} // namespace

TranslatorManager* TranslatorManager::Get()
{
    static host::NeverDestroyed<TranslatorManager> manager;
    return &manager.get();
}

std::wstring TranslatorManager::Translate(const std::wstring& context, const std::wstring& text) const
{
    host::NotifyTranslation(context, text);
    // Without an application object the source text comes back as is; the listeners have heard of
    // the lookup by then.
    if (!QCoreApplication::instance()) {
        return text;
    }
    // Both byte arrays are named because translate gets raw pointers into them.
    const QByteArray contextUtf8 = QString::fromStdWString(context).toUtf8();
    const QByteArray textUtf8 = QString::fromStdWString(text).toUtf8();
    return QCoreApplication::translate(contextUtf8.constData(), textUtf8.constData()).toStdWString();
}

namespace host {

int AddTranslationListener(TranslationListener listener)
{
    return Listeners().Add(std::move(listener));
}

void RemoveTranslationListener(int token)
{
    Listeners().Remove(token);
}

void NotifyTranslation(const std::wstring& context, const std::wstring& text)
{
    Listeners().Notify(context, text);
}

} // namespace host

} // namespace rask
