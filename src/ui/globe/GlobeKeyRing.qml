import QtQuick
import Tovira

// The keyboard's marker on a globe in the kit's focus look: the ring round the
// circle a tap on that marker hits. The globe is the ring's parent.
Item {
    id: mark

    readonly property GlobeView globe: parent

    x: globe ? globe.keyMarkerArea.x : 0
    y: globe ? globe.keyMarkerArea.y : 0
    width: globe ? globe.keyMarkerArea.width : 0
    height: globe ? globe.keyMarkerArea.height : 0

    FocusRing {
        control: mark.globe
        controlRadius: mark.globe && mark.globe.keyMarkerShown ? mark.width / 2 : 24
    }
}
