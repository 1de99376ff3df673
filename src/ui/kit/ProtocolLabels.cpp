/*
 * Holds the fixed table of protocol choices and looks up their labels by key.
 */
#include "ui/kit/ProtocolLabels.h"

#include "app/base/Localisation.h"

namespace tovira {
namespace {

// The order here is the order protocolRows hands out.
constexpr ProtocolRowText kProtocolRows[] = {
    {u"auto", u"智能选择", u"推荐", u"自动挑当前网络下最稳的协议，连不上自动换下一个"},
    {u"reality", u"Reality", u"抗封锁", u"伪装成正常网站访问，日常上网首选"},
    {u"cdn", u"CDN 中转", u"备用", u"经 Cloudflare 转发，节点 IP 被封时也能用"},
};

const ProtocolRowText* protocolRow(const QString& key)
{
    // Keys match exactly, case included; an unknown one gives null, which protocolLabel checks.
    for (const auto& row : kProtocolRows) {
        if (key == QStringView(row.key))
            return &row;
    }
    return nullptr;
}

}  // namespace

std::span<const ProtocolRowText> protocolRows()
{
    // The span points into the constant table, so it stays valid for the whole run.
    return kProtocolRows;
}

QString protocolLabel(const QString& key)
{
    const auto* row = protocolRow(key);
    if (!row)
        return key;
    // "Reality" is a protocol's own name and stays as it is.
    const QString label = QString::fromUtf16(row->label);
    return key == QLatin1String("reality") ? label : translate(label);
}

}  // namespace tovira
