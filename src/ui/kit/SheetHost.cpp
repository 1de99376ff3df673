/*
 * Keeps one process-wide host whose direct QObject children are the sheet handles, so there is no
 * separate list to maintain. Opening a sheet creates a handle and announces it to the attached
 * view. Closing only sends a request, and the handle counts as open until markClosed or release is
 * called on it. With no view left to answer, the host releases handles itself.
 */
#include "ui/kit/SheetHost.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlContext>

#include <algorithm>

namespace tovira {

SheetHandle::SheetHandle(QQmlComponent* component, QUrl source, QVariantMap properties, Look look,
                         QObject* parent)
    : QObject(parent)
    , m_component(component)
    , m_source(std::move(source))
    , m_properties(std::move(properties))
    , m_look(look)
{
}

void SheetHandle::close()
{
    if (m_open)
        emit closeRequested();
}

void SheetHandle::markClosed()
{
    if (!m_open)
        return;
    // Cleared before the signals, so a slot that reads isOpen or openCount already sees the sheet
    // as gone and a nested call returns early.
    m_open = false;
    emit closed();
    emit SheetHost::instance().openCountChanged();
}

// After an earlier markClosed this emits nothing more. Deletion waits for the event loop, so slots
// still running can finish with the handle.
void SheetHandle::release()
{
    markClosed();
    deleteLater();
}

SheetHost& SheetHost::instance()
{
    static auto* host = new SheetHost;  // lives as long as the process
    return *host;
}

SheetHost* SheetHost::create(QQmlEngine*, QJSEngine*)
{
    // Without this the QML engine could treat the parentless singleton as its own and delete it,
    // while instance() would go on returning the same pointer.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

SheetHandle* SheetHost::open(QQmlComponent* component, const QUrl& source,
                             const QVariantMap& properties, SheetHandle::Look look)
{
    auto* handle = new SheetHandle(component, source, properties, look, this);
    QJSEngine::setObjectOwnership(handle, QJSEngine::CppOwnership);
    emit openCountChanged();
    if (!m_view) {
        static bool logged = false;
        if (!std::exchange(logged, true))
            qWarning() << "No sheet view is attached; sheets close at once";
        // Closed on the next turn of the event loop, after the caller has
        // had the chance to connect to `closed`.
        QMetaObject::invokeMethod(handle, &SheetHandle::release, Qt::QueuedConnection);
        return handle;
    }
    // The view is checked when the request comes, not now: m_view turns null by itself if the view
    // is destroyed without detaching.
    connect(handle, &SheetHandle::closeRequested, handle, [handle, this] {
        // A view that went away cannot close its sheets any more.
        if (!m_view)
            handle->release();
    });
    emit openRequested(handle);
    return handle;
}

int SheetHost::openCount() const
{
    // Released handles remain children until the event loop deletes them, so closed ones have to
    // be skipped here.
    int count = 0;
    for (const auto* handle : findChildren<SheetHandle*>(Qt::FindDirectChildrenOnly))
        count += handle->isOpen() ? 1 : 0;
    return count;
}

namespace {

// The walk starts at the object itself, so an object is within itself; a null object gives false.
bool isWithin(const QObject* object, const QObject* owner)
{
    for (; object; object = object->parent()) {
        if (object == owner)
            return true;
    }
    return false;
}

// The component's declaring object, or the object of the context it was made in.
bool heldBy(const SheetHandle* handle, const QObject* owner)
{
    const QQmlComponent* component = handle->component();
    if (!owner || !component)
        return false;
    if (isWithin(component, owner))
        return true;
    const QQmlContext* context = component->creationContext();
    return context && isWithin(context->contextObject(), owner);
}

}  // namespace

bool SheetHost::hasSheetsOf(QObject* owner) const
{
    const auto handles = findChildren<SheetHandle*>(Qt::FindDirectChildrenOnly);
    return std::any_of(handles.cbegin(), handles.cend(), [owner](const SheetHandle* handle) {
        return handle->isOpen() && heldBy(handle, owner);
    });
}

// Works on a list taken before the loop. With a view attached the sheets may still be open on
// return, because close only asks.
void SheetHost::closeSheetsOf(QObject* owner)
{
    for (auto* handle : findChildren<SheetHandle*>(Qt::FindDirectChildrenOnly)) {
        if (heldBy(handle, owner))
            handle->close();
    }
}

void SheetHost::closeAll()
{
    for (auto* handle : findChildren<SheetHandle*>(Qt::FindDirectChildrenOnly)) handle->close();
}

void SheetHost::attachView(QObject* view)
{
    m_view = view;
}

void SheetHost::detachView(QObject* view)
{
    // A late detach by a view that has already been replaced must not take down the sheets of its
    // successor.
    if (m_view != view)
        return;
    // Cleared before the loop, so a sheet opened from a `closed` slot takes the path without a
    // view and is released too.
    m_view = nullptr;
    for (auto* handle : findChildren<SheetHandle*>(Qt::FindDirectChildrenOnly)) handle->release();
}

}  // namespace tovira
