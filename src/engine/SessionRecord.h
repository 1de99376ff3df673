#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tovira {

// One connection session as the pages see it. Immutable; two records are equal
// only when they are the same publication, so every publication notifies.
class SessionRecord {
public:
    struct Fields {
        bool live = false;
        std::optional<QString> nodeName;
        std::chrono::milliseconds duration{0};
        std::optional<int> averageLatency;  // ms
        qint64 upBytes = 0;
        qint64 downBytes = 0;
    };

    static SessionRecord make(Fields fields);

    bool live() const { return d->live; }
    const std::optional<QString>& nodeName() const { return d->nodeName; }
    std::chrono::milliseconds duration() const { return d->duration; }
    std::optional<int> averageLatency() const { return d->averageLatency; }
    qint64 upBytes() const { return d->upBytes; }
    qint64 downBytes() const { return d->downBytes; }
    const Fields& fields() const { return *d; }

    bool operator==(const SessionRecord& other) const { return d == other.d; }

private:
    explicit SessionRecord(std::shared_ptr<const Fields> data) : d(std::move(data)) {}
    std::shared_ptr<const Fields> d;
};

// The record with new traffic figures and every other field kept.
SessionRecord copyWithTraffic(const SessionRecord& record, qint64 downBytes, qint64 upBytes);

}  // namespace tovira
