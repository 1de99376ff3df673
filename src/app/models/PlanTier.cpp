/*
 * Turns the plan list into tiers ordered by price, each with a level and the node facts written in
 * its description. buildPlanTiers sorts by basePrice and passes each plan with its position to
 * summarizePlan, which asks levelOf for the level and lets readContent fill in the rest. The
 * content should already be plain text, as parsePlanInfo leaves it, because the facts are
 * recognised line by line.
 */
#include "app/models/PlanTier.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tovira {
namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return text.contains(QString::fromUtf8(word)); });
}

int levelOf(const QString& name, int index, int count)
{
    // Words are sought anywhere in the name and from the top level down, so a name with both "pro"
    // and "lite" gets level 2. The position counts only when no word matches.
    const QString lower = name.toLower();
    if (containsAny(lower,
                    {"重度", "旗舰", "尊享", "至尊", "高级", "pro", "ultra", "premium", "max"}))
        return 2;
    if (containsAny(lower, {"标准", "进阶", "常规", "standard", "plus"}))
        return 1;
    if (containsAny(lower, {"轻量", "入门", "基础", "体验", "lite", "basic", "mini"}))
        return 0;
    // Spreads the positions over 0 to 2, halves rounding up: five plans get levels 0, 1, 1, 2 and
    // 2. A single plan would divide by zero here and gets level 1 instead.
    if (count > 1)
        return int(std::lround(2.0 * index / (count - 1)));
    return 1;
}

QStringList splitList(const QString& value)
{
    static const QRegularExpression separators(QStringLiteral("[、，,/|]"));
    QStringList pieces;
    for (const QString& piece : value.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

std::optional<qint64> firstNumber(const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const auto match = digits.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    // Digits too long for a qint64 give none instead of a wrong number; "30+ 个" gives 30.
    bool ok = false;
    const qint64 number = match.captured().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

void readContent(const QString& content, PlanTier& tier)
{
    static const QRegularExpression pieceBreaks(QStringLiteral("\\r\\n|\\r|\\n|;|；"));
    static const QRegularExpression leadingMarks(QStringLiteral("^[\\s\\-•·*✓✔]+"));
    static const QRegularExpression keyLine(
        QStringLiteral("^(节点数|节点数量|标签|专属节点|高级节点)\\s*[:：]\\s*(.*)$"));
    for (QString piece : content.split(pieceBreaks)) {
        // Bullets go first because the key must stand at the start of the piece: "✓ 标签：A、B" then
        // yields the tags "A" and "B".
        piece = piece.remove(leadingMarks).trimmed();
        if (piece.isEmpty())
            continue;
        const auto match = keyLine.match(piece);
        if (!match.hasMatch())
            continue;
        const QString key = match.captured(1);
        const QString value = match.captured(2).trimmed();
        // A later count line replaces an earlier one, even with none when it holds no digits,
        // whereas tags and featured nodes add up over several lines.
        if (key == QStringLiteral("节点数") || key == QStringLiteral("节点数量"))
            tier.nodeCount = firstNumber(value);
        else if (key == QStringLiteral("标签"))
            tier.tags.append(splitList(value));
        else
            tier.featuredNodes.append(splitList(value));
    }
}

}  // namespace

PlanTier summarizePlan(const PlanInfo& plan, int index, int count)
{
    PlanTier tier;
    tier.plan = plan;
    tier.level = levelOf(plan.name, index, count);
    readContent(plan.content, tier);
    return tier;
}

QList<PlanTier> buildPlanTiers(const QList<PlanInfo>& plans)
{
    QList<PlanInfo> sorted = plans;
    // Being stable, the sort keeps equally priced plans in the order received, and with it the
    // position that levelOf may use. Plans without prices count as 0 and come first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlanInfo& a, const PlanInfo& b) {
        return basePrice(a) < basePrice(b);
    });
    QList<PlanTier> tiers;
    tiers.reserve(sorted.size());
    for (int i = 0; i < sorted.size(); ++i)
        tiers.append(summarizePlan(sorted[i], i, int(sorted.size())));
    return tiers;
}

}  // namespace tovira
