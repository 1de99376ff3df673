/*
 * Checks the list model's change reporting by letting a second list of keys follow nothing but the
 * emitted signals. Each data-driven case fills a model, attaches the Mirror, sets a second list,
 * and then compares the model's keys, the Mirror's keys and the number of signals with what the
 * case expects. The Mirror is attached after the first setRows, or the initial fill would be
 * counted as well. The model tester watches the same model for broken rules meanwhile. Each test
 * builds its own models, so the cases share nothing but the QML warning trap, set up once and
 * checked after each test.
 */
#include "support/TestSupport.h"
#include "ui/kit/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace tovira;

namespace {

using Row = KeyedListModel::Row;

// "a1 b1 c2": keys a, b, c with the one value after the letter.
QList<Row> rowsOf(const QString& spec)
{
    QList<Row> rows;
    // The word "b2" becomes a row with key "b" and the values "2" and "B". The second value
    // depends on the key alone, so two rows with one key can differ only in the first. Empty parts
    // are skipped: an empty spec gives no rows.
    for (const QString& word : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.append({word.left(1), {word.mid(1), word.left(1).toUpper()}});
    return rows;
}

// Replays the model's change signals on a plain list of keys, so a test sees
// that what the model reported leads exactly to what it holds.
class Mirror {
public:
    explicit Mirror(KeyedListModel& model) : m_model(model)
    {
        // The signals tell only of later changes, so the keys start from what the model holds now.
        for (const Row& row : model.rows()) m_keys.append(row.key);
        // The model is the context object here, so the connections end with the model, not with
        // the Mirror. The lambdas hold `this`: a Mirror has to live for as long as its model still
        // changes.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             // The signal comes once the rows are in, so the new keys can be read
                             // from the model at these indexes. Going upwards puts each key behind
                             // the one inserted just before it.
                             for (int i = first; i <= last; ++i)
                                 m_keys.insert(i, m_model.rows().at(i).key);
                             ++inserts;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) {
                             // Both ends are inclusive: first 1 and last 2 take out 2 keys.
                             m_keys.remove(first, last - first + 1);
                             ++removals;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             // Qt names the row before which the moved one lands, counted before
                             // the move, while QList::move wants the final index. In a list of
                             // three, row 0 moved to destination 3 ends at index 2; row 2 moved to
                             // 0 needs no correction. The signal's last row is ignored, so each
                             // move must carry a single row.
                             m_keys.move(first, to > first ? to - 1 : to);
                             ++moves;
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &model,
            [this](const QModelIndex& top, const QModelIndex&, const QList<int>& roles) {
                // One key is noted per signal, that of the top row, so each changed row needs a
                // signal of its own to appear here.
                changedKeys.append(m_model.rows().at(top.row()).key);
                changedRoles.append(roles);
            });
        // A reset is counted but does not reload m_keys, since the tests demand that none happens.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
    }

    QStringList keys() const { return m_keys; }

    int inserts = 0;
    int removals = 0;
    int moves = 0;
    int resets = 0;
    QStringList changedKeys;
    // Runs parallel to changedKeys: entry i holds the roles named for the key at i.
    QList<QList<int>> changedRoles;

private:
    KeyedListModel& m_model;
    QStringList m_keys;
};

}  // namespace

class TestKitBridge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::installQmlWarningTrap(); }

    void cleanup() { TOVIRA_VERIFY_NO_QML_WARNINGS(); }

    void keyedModelReportsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("moves");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("same") << "a1 b1 c1"
                              << "a1 b1 c1" << 0 << 0 << 0 << QStringList{};
        QTest::newRow("one field") << "a1 b1 c1"
                                   << "a1 b2 c1" << 0 << 0 << 0 << QStringList{"b"};
        QTest::newRow("append") << "a1 b1"
                                << "a1 b1 c1" << 1 << 0 << 0 << QStringList{};
        QTest::newRow("prepend") << "b1 c1"
                                 << "a1 b1 c1" << 1 << 0 << 0 << QStringList{};
        // The counts are signals, not rows: b and c are neighbours and go in one removal, while a
        // and c in the next case are parted by b and need two.
        QTest::newRow("remove run") << "a1 b1 c1 d1"
                                    << "a1 d1" << 0 << 1 << 0 << QStringList{};
        QTest::newRow("remove apart") << "a1 b1 c1 d1"
                                      << "b1 d1" << 0 << 2 << 0 << QStringList{};
        QTest::newRow("move up") << "a1 b1 c1"
                                 << "c1 a1 b1" << 0 << 0 << 1 << QStringList{};
        // Two moves are enough for three rows: c to the front gives c a b, then b before a gives c
        // b a.
        QTest::newRow("reverse") << "a1 b1 c1"
                                 << "c1 b1 a1" << 0 << 0 << 2 << QStringList{};
        QTest::newRow("move and change") << "a1 b1 c1"
                                         << "c2 a1 b1" << 0 << 0 << 1 << QStringList{"c"};
        QTest::newRow("all new") << "a1 b1"
                                 << "c1 d1" << 1 << 1 << 0 << QStringList{};
        QTest::newRow("insert apart") << "a1 d1"
                                      << "a1 b1 d1 e1" << 2 << 0 << 0 << QStringList{};
        QTest::newRow("to empty") << "a1 b1"
                                  << "" << 0 << 1 << 0 << QStringList{};
        QTest::newRow("from empty") << ""
                                    << "a1 b1" << 1 << 0 << 0 << QStringList{};
        // The first row with a key wins: a2 adds no row and does not change a1, so the insert of b
        // is all that is reported.
        QTest::newRow("duplicate key") << "a1"
                                       << "a1 b1 a2" << 1 << 0 << 0 << QStringList{};
    }

    void keyedModelReportsOnlyWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        KeyedListModel model({"value", "upper"});
        // In this mode a broken model rule fails the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        Mirror mirror(model);
        model.setRows(rowsOf(after));

        // The expected keys are those of the second list without later duplicates: "a1 b1 a2"
        // leaves a and b.
        QStringList expectedKeys;
        for (const Row& row : rowsOf(after)) {
            if (!expectedKeys.contains(row.key))
                expectedKeys.append(row.key);
        }
        QStringList modelKeys;
        for (const Row& row : model.rows()) modelKeys.append(row.key);
        QCOMPARE(modelKeys, expectedKeys);
        QCOMPARE(mirror.keys(), expectedKeys);
        QCOMPARE(mirror.resets, 0);
        QTEST(mirror.inserts, "inserts");
        QTEST(mirror.removals, "removals");
        QTEST(mirror.moves, "moves");
        QTEST(mirror.changedKeys, "changed");
        // Only the role whose value differs is named.
        for (const auto& roles : mirror.changedRoles) QCOMPARE(roles, QList<int>{Qt::UserRole});
    }

    // Scattered changes up to the limit of runs come one by one; beyond it, as
    // one removal and one insert, never a reset, leaving the same rows.
    void keyedModelJoinsScatteredChanges_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("joined");
        // The counts are taken from the model's own limit, so the two cases stay on either side of
        // it when it changes.
        QTest::newRow("at the limit") << KeyedListModel::kMaxChangeRuns << false;
        QTest::newRow("beyond it") << KeyedListModel::kMaxChangeRuns + 1 << true;
    }

    void keyedModelJoinsScatteredChanges()
    {
        QFETCH(int, runs);
        QFETCH(bool, joined);
        // Every other row goes, then comes back: `runs` runs each way.
        QList<Row> all;
        QList<Row> everyOther;
        // With 2 runs the full list is 0 1 2 3 and the thinned one 0 2, so 1 and 3 are two
        // separate runs.
        for (int i = 0; i < 2 * runs; ++i) {
            const Row row{QString::number(i), {i}};
            all.append(row);
            if (i % 2 == 0)
                everyOther.append(row);
        }
        for (const auto& [from, to] : {std::pair{all, everyOther}, std::pair{everyOther, all}}) {
            KeyedListModel model({"value"});
            QAbstractItemModelTester tester(&model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.setRows(from);
            Mirror mirror(model);
            // The spy starts after the first fill, so it sees the second setRows alone.
            QSignalSpy counts(&model, &KeyedListModel::countChanged);
            model.setRows(to);
            QCOMPARE(model.rows(), to);
            QCOMPARE(mirror.resets, 0);
            // Thinning out gives only removals and filling up only inserts, one per run. Joined,
            // either direction gives one of each, hence 2.
            QCOMPARE(mirror.inserts + mirror.removals, joined ? 2 : runs);
            QCOMPARE(counts.size(), 1);
            QStringList keys;
            for (const Row& row : to) keys.append(row.key);
            QCOMPARE(mirror.keys(), keys);
        }
    }

    void keyedModelServesRolesByName()
    {
        KeyedListModel model({"value", "upper"});
        model.setRows(rowsOf("a1 b7"));
        // Roles count up from Qt::UserRole in the order of the names given, so the second name has
        // Qt::UserRole + 1.
        QCOMPARE(model.roleNames().value(Qt::UserRole + 1), QByteArray("upper"));
        QCOMPARE(model.indexOfKey(QStringLiteral("b")), 1);
        QCOMPARE(model.indexOfKey(QStringLiteral("z")), -1);
        QCOMPARE(model.valueAt(1, QStringLiteral("value")).toString(), QStringLiteral("7"));
        QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QStringLiteral("A"));
        // Row 5 lies past the two rows, which gives an invalid value.
        QVERIFY(!model.valueAt(5, QStringLiteral("value")).isValid());
    }
};

QTEST_MAIN(TestKitBridge)
#include "tst_kit_bridge.moc"
