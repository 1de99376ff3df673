/*
 * Reports a page's visibility to the HomeCards singleton of the page's own QML engine, from
 * component completion until destruction.
 */
#include "ui/home/HomeCardsViewer.h"

#include "ui/home/HomeCardsModel.h"

#include <QQmlEngine>

namespace tovira {

HomeCardsViewer::HomeCardsViewer(QObject* parent) : QObject(parent) {}

HomeCardsViewer::~HomeCardsViewer()
{
    if (m_cards)
        m_cards->forgetPage(this);
}

void HomeCardsViewer::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (m_cards)
        m_cards->setPageShown(this, m_shown);
}

void HomeCardsViewer::componentComplete()
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    m_cards = engine->singletonInstance<HomeCardsModel*>(qmlTypeId("Tovira", 1, 0, "HomeCards"));
    // Passes on the `shown` value set before completion, when `m_cards` was still null and
    // `setShown` could not forward it.
    if (m_cards)
        m_cards->setPageShown(this, m_shown);
}

}  // namespace tovira
