#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace tovira {

// The main window's tabs, in the order of the tab bar and the side bar. QML
// names them as MainTab.Plans and so on, so no page writes a bare number.
namespace MainTab {
Q_NAMESPACE
QML_ELEMENT

enum Tab {
    Home,
    Nodes,
    Plans,
    Rewards,
    Me,
};
Q_ENUM_NS(Tab)

inline constexpr int count = Me + 1;

}  // namespace MainTab
}  // namespace tovira
