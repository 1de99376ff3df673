/*
 * Setting the node name drives the sheet: it finds the node, builds its options and selects one of
 * them. The texts and tile views are computed from these fields on each read, so both signals must
 * follow every change to them. Choosing a tile moves only the index, and openPlans hands that
 * option to the plans tab.
 */
#include "ui/nodes/UnlockSheetState.h"

#include "app/base/Localisation.h"
#include "app/models/LockedNodes.h"
#include "ui/nodes/NodeListModel.h"

namespace tovira {
namespace {

// The locked node of that name; a name the state does not list as locked (a
// start route, a globe country) is judged by its name alone.
LockedNode lockedNodeNamed(const AppState& state, const QString& name)
{
    for (const LockedNode& node : state.lockedNodes()) {
        if (node.name == name)
            return node;
    }
    // The tier is filled in only if defaultTier finds one among the member plans; otherwise it
    // keeps its default.
    LockedNode node;
    node.name = name;
    node.exclusive = isExclusiveNodeName(name);
    if (const PlanTier* tier = defaultTier(state.memberPlans(), node.exclusive))
        node.tier = *tier;
    return node;
}

}  // namespace

UnlockSheetState::UnlockSheetState(QObject* parent) : UnlockSheetState(AppState::instance(), parent)
{
}

UnlockSheetState::UnlockSheetState(AppState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
}

void UnlockSheetState::setNodeName(const QString& name)
{
    // The same name again keeps the user's choice, but a node that had no options is computed
    // anew, as the catalogue may have arrived since.
    if (name == m_node.name && !m_options.isEmpty())
        return;
    m_node = lockedNodeNamed(m_state, name);
    m_options = buildUnlockOptions(m_state, m_node);
    m_selectedIndex = defaultUnlockOption(m_options, m_node.exclusive);
    // All three fields are set before the first signal, so no listener sees new options with an
    // old index. The second signal goes out even if the index is unchanged, because the action
    // label depends on it and the options are new.
    emit nodeChanged();
    emit selectedIndexChanged();
}

QVariantMap UnlockSheetState::countryValue() const
{
    return countryForQml(country());
}

QString UnlockSheetState::title() const
{
    return translate(QStringLiteral("解锁「{0}」"), {stripFlagEmoji(m_node.name)});
}

QString UnlockSheetState::subtitle() const
{
    return m_node.exclusive ? translate(QStringLiteral("独享线路，开通独享套餐即可使用"))
                            : translate(QStringLiteral("开通任意会员都能用，流量越大越划算"));
}

QVariantList UnlockSheetState::optionViews() const
{
    QVariantList views;
    for (const UnlockOption& option : m_options)
        views.append(QVariant::fromValue(UnlockOptionView(option, m_state.currencySymbol())));
    return views;
}

QString UnlockSheetState::actionLabel() const
{
    // The index is 0 even when the list is empty, so hasAction has to guard each access.
    return hasAction() ? unlockActionLabel(m_options[m_selectedIndex]) : QString();
}

bool UnlockSheetState::actionExclusive() const
{
    return hasAction() && m_options[m_selectedIndex].exclusive;
}

void UnlockSheetState::choose(int index)
{
    if (index < 0 || index >= m_options.size() || !m_options[index].includesNode ||
        index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void UnlockSheetState::openPlans()
{
    if (hasAction())
        openPlansForUnlock(m_state, m_options[m_selectedIndex]);
}

}  // namespace tovira
