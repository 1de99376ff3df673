#pragma once

#include "app/models/PanelRecords.h"
#include "engine/SessionRecord.h"
#include "ui/home/RegionEntry.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;

// The behaviour both home pages share: the connect button, the region choice
// that starts on the globe, and when a connection result sheet opens. The page
// owns one; while it exists the page counts as shown. Sheets are opened by the
// page on the request signals and reported back by token. The result sheets
// follow the sessions whether or not the home page has been built, so the
// shell holds the one that opens them and the pages' own leave them alone.
class HomeActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The overview page opens only the ended session's sheet.
    Q_PROPERTY(bool overview READ overview WRITE setOverview NOTIFY overviewChanged)
    // Whether this one opens the connection result sheets.
    Q_PROPERTY(bool resultSheets READ resultSheets WRITE setResultSheets NOTIFY resultSheetsChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)

public:
    explicit HomeActions(QObject* parent = nullptr);
    // Tests give their own state; the program uses the process-wide one.
    explicit HomeActions(AppState& state, QObject* parent = nullptr);
    ~HomeActions() override;

    bool overview() const { return m_overview; }
    void setOverview(bool overview);
    bool resultSheets() const { return m_resultSheets; }
    void setResultSheets(bool resultSheets);
    bool sheetOpen() const { return m_sheetOpen; }
    QVariantList places() const { return m_places; }
    const std::optional<SessionRecord>& lastSessionRecord() const { return m_lastSessionRecord; }
    int sheetToken() const { return m_sheetToken; }

    QCoro::Task<> toggleConnection();
    QCoro::Task<> selectRegion(RegionEntry entry);
    QCoro::Task<> chooseNode(NodeInfo node);
    QCoro::Task<> toggleFromOverview(NodeInfo node);
    QCoro::Task<> onSessionChanged();

    // QML entries.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void openRegionPicker(const QVariantList& entries);
    Q_INVOKABLE void pickRegion(const QVariant& entry);
    // A node of the open node picker, by name.
    Q_INVOKABLE void pickNode(const QString& nodeName);
    Q_INVOKABLE void tapCommonNode(const QString& nodeName);
    // The result sheet opened for `token` has closed.
    Q_INVOKABLE void sessionSheetClosed(int token);

signals:
    void overviewChanged();
    void resultSheetsChanged();
    void sheetOpenChanged();
    void placesChanged();
    void regionPickerRequested(const QString& title, const QVariantList& rows);
    void nodePickerRequested(const QString& title, const QVariantList& rows);
    // Open the result sheet for `lastSessionRecord` (live: connected details).
    void sessionSheetRequested(int token, bool live);
    void sessionSheetCloseRequested(int token);

private:
    void setSheetOpen(bool open);
    bool carriesOnShownSession(const SessionRecord& record) const;
    void updatePlaces();

    QPointer<AppState> m_state;
    bool m_overview = false;
    bool m_resultSheets = true;
    bool m_sheetOpen = false;
    int m_sheetToken = 0;
    std::optional<SessionRecord> m_lastSessionRecord;
    QList<NodeInfo> m_pickerNodes;  // the nodes the open node picker offers
    QVariantList m_places;
};

}  // namespace tovira
