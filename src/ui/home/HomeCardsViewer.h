#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

namespace tovira {

class HomeCardsModel;

// Declared by a page that shows the home cards, `shown` bound to the page's
// visibility: it tells its engine's one HomeCards model, which holds its
// values while no such page is shown.
class HomeCardsViewer : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit HomeCardsViewer(QObject* parent = nullptr);
    ~HomeCardsViewer() override;

    bool shown() const { return m_shown; }
    void setShown(bool shown);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void shownChanged();

private:
    QPointer<HomeCardsModel> m_cards;
    bool m_shown = true;
};

}  // namespace tovira
