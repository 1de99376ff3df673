import QtQuick
import Tovira

// One section of the rewards page: shown while the page state lists it, and
// fading in at its place in the order of the sections shown.
FadeSlideIn {
    required property RewardsPageState pageState
    required property string name

    width: parent ? parent.width : 0
    index: Math.max(0, pageState.sections.indexOf(name))
    visible: !pageState.starting && pageState.sections.indexOf(name) >= 0
}
