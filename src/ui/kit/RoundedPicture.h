#pragma once

#include "ui/kit/BitmapItem.h"

#include <QtQml/qqmlregistration.h>
#include <QUrl>

namespace tovira {

// A picture of the program's own (a resource) filling the item, scaled to
// cover it and centred, with its corners cut round. The rounding is drawn into
// the bitmap, which goes into the scene graph's shared texture: no layer and
// no shader of its own. `available` tells whether the picture could be read.
class RoundedPicture : public tovira::RoundedBitmapItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool available READ available NOTIFY sourceChanged)

public:
    explicit RoundedPicture(QQuickItem* parent = nullptr);

    const QUrl& source() const { return m_source; }
    void setSource(const QUrl& source);
    bool available() const { return !m_picture.isNull(); }

signals:
    void sourceChanged();

protected:
    QImage makeBitmap(QSize pixels) const override;

private:
    QUrl m_source;
    QImage m_picture;  // read on the UI thread; the render thread reads it while that waits
};

}  // namespace tovira
