#pragma once

#include "ui/kit/BitmapItem.h"

#include <QtQml/qqmlregistration.h>

namespace tovira {

// A country's flag filling the item (scaled to cover it, centred) with rounded
// corners, from the process-wide flag bitmap cache. `available` tells whether
// the code has a flag at all; `label` is what to show instead.
class FlagPicture : public tovira::RoundedBitmapItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool available READ available NOTIFY codeChanged)
    Q_PROPERTY(QString label READ label NOTIFY codeChanged)

public:
    explicit FlagPicture(QQuickItem* parent = nullptr);

    const QString& code() const { return m_code; }
    void setCode(const QString& code);
    bool available() const;
    QString label() const { return m_code.toUpper(); }

signals:
    void codeChanged();

protected:
    QImage makeBitmap(QSize pixels) const override;
    void componentComplete() override;

private:
    void fetch();

    QString m_code;
    QImage m_flag;  // the cached 128 by 96 bitmap, once ready
};

// The flag rectangle of a flag bitmap scaled to cover `pixels`, centred, with
// corners of `radius` pixels.
QImage coverFlag(const QImage& flag, QSize pixels, qreal radius);

}  // namespace tovira
