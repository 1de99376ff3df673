/*
 * Keeps one replaceable callback each for toasts, the unlock sheet and the support sheet. The
 * setters store it and the show and open functions call it; while none is set, the call does
 * nothing.
 */
#include "ui/home/HomeSeams.h"

namespace tovira {
namespace {

std::function<void(const QString&)>& toastSink()
{
    // A local static is built on first use, so a setter may run before this file's globals are
    // initialised.
    static std::function<void(const QString&)> sink;
    return sink;
}

std::function<void(const QString&)>& unlockOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<void()>& supportOpener()
{
    static std::function<void()> opener;
    return opener;
}

}  // namespace

void showHomeToast(const QString& message)
{
    if (toastSink())
        toastSink()(message);
}

void openUnlockSheetFor(const QString& nodeName)
{
    if (unlockOpener())
        unlockOpener()(nodeName);
}

void openSupportSheet()
{
    if (supportOpener())
        supportOpener()();
}

void setSupportSheetOpener(std::function<void()> opener)
{
    supportOpener() = std::move(opener);
}

void setHomeToastSink(std::function<void(const QString&)> sink)
{
    toastSink() = std::move(sink);
}

void setUnlockSheetOpener(std::function<void(const QString&)> opener)
{
    unlockOpener() = std::move(opener);
}

}  // namespace tovira
