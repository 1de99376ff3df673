import QtQuick
import Tovira

// A price that runs from its old to its new amount, in whole cents; the first
// amount shows at once.
AppText {
    id: price

    property double cents: 0
    property bool known: true
    property var format: null
    property double shown: cents
    property bool started: false

    text: known && format ? format(Math.round(shown)) : "—"
    onCentsChanged: {
        if (!started) {
            shown = cents;
            return;
        }
        run.stop();
        run.from = shown;
        run.to = cents;
        run.start();
    }
    Component.onCompleted: {
        shown = cents;
        started = true;
    }

    NumberAnimation {
        id: run

        target: price
        property: "shown"
        duration: 350
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
    }
}
