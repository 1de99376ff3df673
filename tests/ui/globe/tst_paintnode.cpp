#include "ui/globe/PaintNode.h"

#include <QSGGeometryNode>
#include <QTest>

using namespace tovira;

namespace {

std::vector<uint32_t> indicesOf(const QSGGeometry& g)
{
    std::vector<uint32_t> indices;
    for (int i = 0; i < g.indexCount(); ++i)
        indices.push_back(g.indexType() == QSGGeometry::UnsignedShortType ? g.indexDataAsUShort()[i]
                                                                          : g.indexDataAsUInt()[i]);
    return indices;
}

}  // namespace

class TestPaintNode : public QObject {
    Q_OBJECT

private slots:
    void shapesKeepEveryIndex_data()
    {
        QTest::addColumn<int>("vertices");
        QTest::addColumn<bool>("sixteenBits");
        QTest::newRow("a few vertices") << 4 << true;
        QTest::newRow("the most that 16 bits reach") << 65535 << true;
        QTest::newRow("one more than that") << 65536 << false;
    }

    // The scene graph draws shapes with 16-bit indices together; a shape with
    // more vertices than they reach keeps 32-bit ones rather than losing the
    // high bits of its last indices. The largest 16-bit value is not an index:
    // it may stand for a restart of the primitive.
    void shapesKeepEveryIndex()
    {
        QFETCH(int, vertices);
        QFETCH(bool, sixteenBits);
        PaintBatch batch;
        batch.vertices.resize(size_t(vertices));
        const auto last = uint32_t(vertices - 1);
        batch.indices = {0, 1, last, last, last - 1, 0};
        std::vector<PaintBatch> batches{batch};

        PaintNode node;
        node.update(batches, nullptr);

        QCOMPARE(node.childCount(), 1);
        const QSGGeometry* g = static_cast<QSGGeometryNode*>(node.firstChild())->geometry();
        QCOMPARE(g->indexType(),
                 int(sixteenBits ? QSGGeometry::UnsignedShortType : QSGGeometry::UnsignedIntType));
        QCOMPARE(g->vertexCount(), vertices);
        QCOMPARE(indicesOf(*g), batch.indices);
    }
};

QTEST_MAIN(TestPaintNode)
#include "tst_paintnode.moc"
